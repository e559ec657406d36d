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

// The pointer stops on the screen's last pixel, never past it, and the web engine reports it in
// whole units, also at scale 2: a point in the view's last unit column or row stands for the
// view's far edge, so that a drag from corner to corner takes the whole display.
function reach(value: number, edge: number): number {
  return value >= edge - 1 && value < edge ? edge : value;
}

export function drag_rect(start: Point | null, pointer: Point | null, view: Size): Rect | null {
  if (!start || !pointer) return null;
  const [x0, x1] = [reach(start.x, view.width), reach(pointer.x, view.width)];
  const [y0, y1] = [reach(start.y, view.height), reach(pointer.y, view.height)];
  return { x: Math.min(x0, x1), y: Math.min(y0, y1), width: Math.abs(x1 - x0), height: Math.abs(y1 - y0) };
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

// The part of the drag that the capture takes: what lies inside the view, whose frozen image has
// no pixels of the next display.
function inside(drag: Rect, view: Size): Rect {
  const x = Math.max(drag.x, 0), y = Math.max(drag.y, 0);
  const right = Math.min(drag.x + drag.width, view.width), bottom = Math.min(drag.y + drag.height, view.height);
  return { x, y, width: Math.max(right - x, 0), height: Math.max(bottom - y, 0) };
}

// The logical size of the pixels the capture cuts from the frozen image: each value rounded to
// whole pixels on its own, the width and height then cut at the image's last pixel.
function captured_size(area: Rect, view: Size, scale: number): Size {
  const cut = (at: number, length: number, image: number) => {
    const start = Math.min(Math.round(at * scale), Math.round(image * scale));
    return Math.min(Math.round(length * scale), Math.round(image * scale) - start) / scale;
  };
  return { width: cut(area.x, area.width, view.width), height: cut(area.y, area.height, view.height) };
}

// The size of what the drag captures, over the part of it inside the view.
export function size_label(drag: Rect, view: Size, scale: number): { text: string; at: Point } {
  const area = inside(drag, view);
  const { width, height } = captured_size(area, view, scale);
  return {
    text: `${Math.round(width)} \u00d7 ${Math.round(height)}`,
    at: { x: area.x, y: Math.max(0, area.y - SIZE_LABEL_RISE) },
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
