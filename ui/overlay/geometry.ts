// The values the overlay derives from the pointer: CSS pixels of the overlay window, which are the
// core's logical units relative to the display's top-left corner.
import type { Rect, Selection, SelectionMode, WindowEntry } from "../shell";

export const LOUPE_SIZE = 120;
export const LOUPE_BORDER = 2; // overlay.css, .loupe .magnified
export const LOUPE_PIXELS = 15;
// The frame around the middle pixel's cell.
export const LOUPE_CENTRE_FRAME = "#ffffffe6";
export const LOUPE_OFFSET = 24;
export const LOUPE_LABEL_HEIGHT = 24;
export const MIN_SELECTION_SIZE = 2;

const SIZE_LABEL_RISE = 26;
const WINDOW_LABEL_INSET = 8;

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

export function drag_rect(start: Point | null, pointer: Point | null): Rect | null {
  if (!start || !pointer) return null;
  return {
    x: Math.min(start.x, pointer.x),
    y: Math.min(start.y, pointer.y),
    width: Math.abs(pointer.x - start.x),
    height: Math.abs(pointer.y - start.y),
  };
}

// Front-most first, so the first frame that holds the point wins.
export function window_at(mode: SelectionMode, windows: WindowEntry[], pointer: Point | null): WindowEntry | null {
  if (mode !== "window" || !pointer) return null;
  const { x, y } = pointer;
  return (
    windows.find(
      ({ frame: f }) => f.x <= x && x < f.x + f.width && f.y <= y && y < f.y + f.height,
    ) ?? null
  );
}

// A captured drag reports the pointer beyond the view's edges too; nothing is drawn at it there.
export function in_view(view: Size, pointer: Point | null): pointer is Point {
  return pointer !== null && pointer.x >= 0 && pointer.y >= 0 && pointer.x < view.width && pointer.y < view.height;
}

export function guides_shown(mode: SelectionMode, pointer: Point | null, drag: Rect | null): boolean {
  return pointer !== null && drag === null && mode !== "window";
}

// What a release of the button chooses, or null when the selection stays open.
export function release_selection(drag: Rect | null, under_pointer: WindowEntry | null): Selection | null {
  if (drag && drag.width >= MIN_SELECTION_SIZE && drag.height >= MIN_SELECTION_SIZE)
    return { kind: "area", rect: drag };
  if (under_pointer) return { kind: "window", id: under_pointer.id };
  return null;
}

// The first sub-path covers the view, the second cuts the highlight out of it (even-odd fill).
export function shade_path(view: Size, highlight: Rect | null): string {
  const whole = `M0 0H${view.width}V${view.height}H0Z`;
  if (!highlight) return whole;
  const { x, y, width, height } = highlight;
  return `${whole}M${x} ${y}h${width}v${height}h${-width}Z`;
}

export function size_label(drag: Rect): { text: string; at: Point } {
  return {
    text: `${Math.round(drag.width)} \u00d7 ${Math.round(drag.height)}`,
    at: { x: drag.x, y: Math.max(0, drag.y - SIZE_LABEL_RISE) },
  };
}

export function window_label(entry: WindowEntry): { text: string; at: Point } {
  return {
    text: entry.title === "" ? entry.app : `${entry.app} \u2013 ${entry.title}`,
    at: { x: entry.frame.x + WINDOW_LABEL_INSET, y: Math.max(0, entry.frame.y + WINDOW_LABEL_INSET) },
  };
}

// Beside the pointer, flipped to the other side where it would leave the view.
export function loupe_position(pointer: Point, view: Size): Point {
  const right = pointer.x + LOUPE_OFFSET;
  const below = pointer.y + LOUPE_OFFSET;
  return {
    x: right + LOUPE_SIZE > view.width ? pointer.x - LOUPE_OFFSET - LOUPE_SIZE : right,
    y:
      below + LOUPE_SIZE + LOUPE_LABEL_HEIGHT > view.height
        ? pointer.y - LOUPE_OFFSET - LOUPE_SIZE - LOUPE_LABEL_HEIGHT
        : below,
  };
}

// The top-left frozen-image pixel of the magnified square, which centres the pixel under the pointer.
export function loupe_source(pointer: Point, scale: number): Point {
  const half = Math.floor(LOUPE_PIXELS / 2);
  return { x: Math.floor(pointer.x * scale) - half, y: Math.floor(pointer.y * scale) - half };
}

export function loupe_label(pointer: Point): string {
  return `${Math.round(pointer.x)}, ${Math.round(pointer.y)}`;
}
