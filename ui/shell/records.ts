// The records that the core and the pages exchange, as plain parsed JSON.

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface ShotInfo {
  id: number;
  width: number;
  height: number;
  scale: number;
}

export interface WindowEntry {
  id: number;
  frame: Rect;
  app: string;
  title: string;
}

export interface Overlay {
  displayId: number;
  shotId: number;
  frame: Rect;
  scale: number;
}

export type SelectionMode = "area" | "window" | "ocr";

export interface OverlayInfo {
  mode: SelectionMode;
  display: Overlay;
  windows: WindowEntry[];
}

export type Selection = { kind: "area"; rect: Rect } | { kind: "window"; id: number } | { kind: "cancel" };

export type ExportTarget = { kind: "copy" } | { kind: "save" } | { kind: "saveAs"; path: string };

export interface ScaleParams {
  scale: number;
}

export interface ExportParams {
  scale: number;
  target: ExportTarget;
}

export type ActionId =
  | "capture-fullscreen"
  | "capture-area"
  | "capture-repeat-area"
  | "capture-any-window"
  | "capture-active-window"
  | "recognize-text"
  | "show-app"
  | "load-clipboard"
  | "open-file"
  | "settings";

export interface Hotkeys {
  fullscreen: string | null;
  area: string | null;
  repeatArea: string | null;
  anyWindow: string | null;
  activeWindow: string | null;
  ocr: string | null;
  showApp: string | null;
}

export interface AfterCapture {
  show: boolean;
  copy: boolean;
  save: boolean;
}

export type SaveFormat = "png" | "auto";
export type AreaOpens = "editor" | "thumbnail";
export type ThumbnailClosing = "manual" | "automatic";
export type CursorCapture = "auto" | "include" | "exclude";
export type ColorFormat = "hex" | "rgb" | "cssRgba" | "oklch";

export interface Settings {
  hotkeys: Hotkeys;
  saveFolder: string | null;
  saveFormat: SaveFormat;
  downscaleOnSave: boolean;
  afterCapture: AfterCapture;
  areaOpens: AreaOpens;
  thumbnailClosing: ThumbnailClosing;
  captureCursor: CursorCapture;
  ocrRemoveLineBreaks: boolean;
  escCopies: boolean;
  escSaves: boolean;
  alwaysOnTop: boolean;
  preferActualSize: boolean;
  colorFormat: ColorFormat;
  launchAtLogin: boolean;
  welcomeShown: boolean;
}
