// The toolbar's tools and the options bar's palettes and sizes.
import type { Tool } from "../model/types";

export interface ToolEntry {
  readonly key: string;
  readonly label: string;
  readonly tool: Tool;
}

export const TOOLS: readonly ToolEntry[] = [
  { key: "v", label: "Auswahl", tool: "select" },
  { key: "a", label: "Pfeil", tool: "arrow" },
  { key: "t", label: "Text", tool: "text" },
  { key: "r", label: "Rechteck", tool: "rect" },
  { key: "o", label: "Oval", tool: "oval" },
  { key: "l", label: "Linie", tool: "line" },
  { key: "d", label: "Freihand", tool: "freehand" },
  { key: "h", label: "Textmarker", tool: "highlight" },
  { key: "b", label: "Unkenntlich machen", tool: "conceal" },
  { key: "s", label: "Spotlight", tool: "spotlight" },
  { key: "c", label: "Zähler", tool: "counter" },
];

export function tool_title(entry: ToolEntry): string {
  return `${entry.label} (${entry.key.toUpperCase()})`;
}

export function tool_for_key(key: string): Tool | undefined {
  const lower = key.toLowerCase();
  return TOOLS.find((entry) => entry.key === lower)?.tool;
}

export const PALETTE = ["#e5383b", "#f77f00", "#fcbf49", "#2a9d8f", "#3a86ff", "#8338ec", "#111111", "#ffffff"];
export const HIGHLIGHT_PALETTE = ["#ffe74c", "#a7f3a1", "#9ad7ff", "#ffb3d9"];

const SIZE_LABELS = ["S", "M", "L", "XL"];
export const STROKE_SIZES = [2, 4, 6, 10];
export const FONT_SIZES = [14, 20, 28, 40];

export function size_options(sizes: readonly number[], word: string) {
  return sizes.map((value, i) => ({ label: SIZE_LABELS[i], title: `${word} ${value} pt`, value }));
}
