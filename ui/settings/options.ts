// The tabs, selection lists and shortcut rows of the settings page, with their shown texts.
import type { AreaOpens, ColorFormat, CursorCapture, Hotkeys, ThumbnailClosing } from "../shell";
import type { Options } from "./changes";

export type Tab = "general" | "hotkeys" | "advanced";

export const TABS: readonly (readonly [Tab, string])[] = [
  ["general", "Allgemein"],
  ["hotkeys", "Tastenkürzel"],
  ["advanced", "Erweitert"],
];

export const AREA_OPENS: Options<AreaOpens> = [
  ["editor", "Editor"],
  ["thumbnail", "Vorschau"],
];

export const THUMBNAIL_CLOSING: Options<ThumbnailClosing> = [
  ["manual", "Mit Schließen-Knopf"],
  ["automatic", "Automatisch (Klick daneben)"],
];

export const CURSOR_CAPTURE: Options<CursorCapture> = [
  ["auto", "Nur bei Vollbild"],
  ["include", "Immer aufnehmen"],
  ["exclude", "Nie aufnehmen"],
];

export const COLOR_FORMATS: Options<ColorFormat> = [
  ["hex", "HEX (#RRGGBB)"],
  ["rgb", "RGB (r, g, b)"],
  ["cssRgba", "CSS rgba()"],
  ["oklch", "OKLCH"],
];

export const HOTKEY_ROWS: readonly (readonly [keyof Hotkeys, string])[] = [
  ["fullscreen", "Vollbild aufnehmen"],
  ["area", "Bereich aufnehmen"],
  ["repeatArea", "Bereich wiederholen"],
  ["anyWindow", "Fenster wählen"],
  ["activeWindow", "Aktives Fenster"],
  ["ocr", "Text / QR-Code erkennen"],
  ["showApp", "Editor zeigen"],
];

export const HOTKEY_NOTE =
  "Die Druck-Taste belegt oft die Arbeitsumgebung selbst. Soll Plavo sie nutzen, gib sie in den Tastatur-Einstellungen der Arbeitsumgebung frei.";
