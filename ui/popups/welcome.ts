// The shortcut rows of the welcome window.
import { format_accelerator, type Hotkeys, type Settings } from "../shell";

const WELCOME_SHORTCUTS: [key: keyof Hotkeys, caption: string][] = [
  ["area", "Bereich aufnehmen"],
  ["fullscreen", "Vollbild aufnehmen"],
  ["ocr", "Text oder QR-Code erkennen"],
];

export interface ShortcutLine {
  shortcut: string;
  caption: string;
}

// A shortcut that is not set, or any before the settings arrived, shows as "–".
export function welcome_shortcut_lines(settings: Settings | null): ShortcutLine[] {
  return WELCOME_SHORTCUTS.map(([key, caption]) => {
    const accelerator = settings?.hotkeys[key] ?? null;
    return { shortcut: accelerator === null ? "–" : format_accelerator(accelerator), caption };
  });
}
