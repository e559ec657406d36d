// What the overlay asks its window to draw over the frozen display: the stylesheet's shade
// outline and guides (overlay.css), the label and the magnifier.
import type { BackdropMagnifier, BackdropMarks, BackdropOutline, PixelImage } from "../framework";
import type { Rect, SelectionMode } from "../shell";
import {
  LOUPE_BORDER,
  LOUPE_CENTRE_FRAME,
  LOUPE_PIXELS,
  LOUPE_SIZE,
  loupe_position,
  loupe_source,
  type Point,
  type Size,
} from "./geometry";

const AREA_OUTLINE: BackdropOutline = { fill: null, stroke: "#ffffffff", width: 1, dashes: [4, 3] };
const WINDOW_OUTLINE: BackdropOutline = { fill: "#3a86ff2e", stroke: "#3a86ffff", width: 3, dashes: [] };
const GUIDE = "#ffffff8c";

export function backdrop_marks(
  mode: SelectionMode,
  highlight: Rect | null,
  guides: Point | null,
  label: PixelImage | null,
  magnifier: BackdropMagnifier | null,
): BackdropMarks {
  return {
    highlight: highlight && { x: highlight.x, y: highlight.y, width: highlight.width, height: highlight.height },
    outline: mode === "window" ? WINDOW_OUTLINE : AREA_OUTLINE,
    guides: guides && { x: guides.x, y: guides.y },
    guide: GUIDE,
    labelImage: label,
    magnifier,
  };
}

// The magnifier beside `pointer`: its picture inside the ring, and its coordinates' pixels.
export function magnifier_mark(pointer: Point, view: Size, scale: number, label: PixelImage | null): BackdropMagnifier {
  const at = loupe_position(pointer, view);
  const source = loupe_source(pointer, scale);
  return {
    x: at.x + LOUPE_BORDER,
    y: at.y + LOUPE_BORDER,
    width: LOUPE_SIZE,
    height: LOUPE_SIZE,
    sourceX: source.x,
    sourceY: source.y,
    pixels: LOUPE_PIXELS,
    size: LOUPE_SIZE,
    centre: LOUPE_CENTRE_FRAME,
    label,
  };
}
