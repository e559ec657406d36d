// What the overlay asks its window to draw over the frozen display (the rules of the stylesheet's
// shade outline and guides, overlay.css), and the boxes of the page that the window shows over
// that: around the magnifier, its shadow included, and around a label, where it meets them.
import type { BackdropMarks, BackdropOutline } from "../framework";
import type { Rect, SelectionMode } from "../shell";
import { LOUPE_BORDER, LOUPE_LABEL_HEIGHT, LOUPE_SIZE, type Point } from "./geometry";

const AREA_OUTLINE: BackdropOutline = { fill: null, stroke: "#ffffffff", width: 1, dashes: [4, 3] };
const WINDOW_OUTLINE: BackdropOutline = { fill: "#3a86ff2e", stroke: "#3a86ffff", width: 3, dashes: [] };
const GUIDE = "#ffffff8c";

export type PatchBox = Rect;

// Room around the magnifier for its border and shadow, and around a label; a label's width is
// not known before it is laid out, so it gets room for wide figures.
const LOUPE_MARGIN = 16;
const LABEL_MARGIN = 4;
const LABEL_HEIGHT = 28;
const LABEL_CHARACTER = 10;
const LABEL_PADDING = 24;

export function patch_boxes(
  label: { text: string; at: Point } | null,
  loupe: Point | null,
): { label: PatchBox | null; loupe: PatchBox | null } {
  return {
    label: label && {
      x: Math.floor(label.at.x) - LABEL_MARGIN,
      y: Math.floor(label.at.y) - LABEL_MARGIN,
      width: label.text.length * LABEL_CHARACTER + LABEL_PADDING + 2 * LABEL_MARGIN,
      height: LABEL_HEIGHT + 2 * LABEL_MARGIN,
    },
    loupe: loupe && {
      x: Math.floor(loupe.x) - LOUPE_MARGIN,
      y: Math.floor(loupe.y) - LOUPE_MARGIN,
      width: LOUPE_SIZE + 2 * LOUPE_BORDER + 2 * LOUPE_MARGIN + 1,
      height: LOUPE_SIZE + 2 * LOUPE_BORDER + LOUPE_LABEL_HEIGHT + 2 * LOUPE_MARGIN + 1,
    },
  };
}

export function backdrop_marks(
  mode: SelectionMode,
  highlight: Rect | null,
  guides: Point | null,
  patches: PatchBox[],
): BackdropMarks {
  return {
    highlight: highlight && { x: highlight.x, y: highlight.y, width: highlight.width, height: highlight.height },
    outline: mode === "window" ? WINDOW_OUTLINE : AREA_OUTLINE,
    guides: guides && { x: guides.x, y: guides.y },
    guide: GUIDE,
    patches,
    // The label's pixels are added once they are painted.
    labelImage: null,
  };
}

// Runs `work` once the page has painted what it has now: after the next frame's rendering, which
// sends the new pixels to the window ahead of anything posted later.
export function after_paint(work: () => void): void {
  requestAnimationFrame(() => setTimeout(work, 0));
}
