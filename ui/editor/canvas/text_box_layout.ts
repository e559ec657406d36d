// Where the in-place text box stands and how it looks, from the mark and the zoom.
import { contrast_color } from "../render/color";
import type { Rect, TextMark } from "../model/types";

export interface TextBoxLayout {
  /** CSS pixels from the canvas's top-left corner. */
  readonly left: number;
  readonly top: number;
  readonly fontSize: number;
  readonly padding: number;
  readonly background: string;
  readonly color: string;
}

export function text_box_layout(mark: TextMark, crop: Rect, scale: number, viewScale: number): TextBoxLayout {
  const fontSize = mark.size * scale * viewScale;
  const label = mark.textStyle === "label";
  return {
    left: (mark.origin.x - crop.x) * viewScale,
    top: (mark.origin.y - crop.y) * viewScale,
    fontSize,
    padding: label ? 0.35 * fontSize : 0,
    background: label ? mark.color : "transparent",
    color: label ? contrast_color(mark.color) : mark.color,
  };
}

/** Columns and rows of the box: it grows with the text while typing. */
export function text_box_extent(text: string): { cols: number; rows: number } {
  const lines = text.split("\n");
  const longest = Math.max(...lines.map((line) => line.length));
  return { cols: Math.max(2, longest + 1), rows: lines.length };
}
