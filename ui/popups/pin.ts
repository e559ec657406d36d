// The pin's zoom steps and the window size that goes with each.
import type { Rect, ShotInfo } from "../shell";

export const PIN_ZOOMS = [0.5, 1, 2] as const;
export type PinZoom = (typeof PIN_ZOOMS)[number];

// 0.5 -> "50 %"
export function zoom_label(zoom: PinZoom): string {
  return `${zoom * 100} %`;
}

// Logical size of the pin window: 100 % is the image's logical size, at which the pin opened.
export function pin_window_size(info: ShotInfo, zoom: PinZoom): { width: number; height: number } {
  return { width: (info.width / info.scale) * zoom, height: (info.height / info.scale) * zoom };
}

export type Point = Pick<Rect, "x" | "y">;
export type Size = Pick<Rect, "width" | "height">;

// How far the pointer moves with the button down before the window follows it: a press that
// stays put may be the first half of a double click, which closes the pin.
export const DRAG_THRESHOLD = 4;

export function drag_begins(press: Point, now: Point): boolean {
  return Math.hypot(now.x - press.x, now.y - press.y) >= DRAG_THRESHOLD;
}

// Whether the window holds the menu at all.
export function menu_fits(menu: Size, window: Size): boolean {
  return menu.width <= window.width && menu.height <= window.height;
}

// The menu's top-left corner in a window that holds it: at the pointer, moved left and up as far
// as needed to keep the menu inside the window.
export function menu_origin(pointer: Point, menu: Size, window: Size): Point {
  return {
    x: Math.max(0, Math.min(pointer.x, window.width - menu.width)),
    y: Math.max(0, Math.min(pointer.y, window.height - menu.height)),
  };
}

// A pin too small for its menu grows its window to hold the image and the menu, all on the screen
// in logical units; the image stays where it is.
export interface MenuFrame {
  window: Rect;
  image: Rect;
  menu: Rect;
}

// Beside the pointer, or before it where the work area ends there; inside the work area.
function menu_start(pointer: number, length: number, start: number, end: number): number {
  const beside = pointer + length <= end ? pointer : pointer - length;
  return Math.round(Math.max(start, Math.min(beside, end - length)));
}

export function menu_frame(image: Rect, pointer: Point, menu: Size, area: Rect): MenuFrame {
  const box: Rect = {
    x: menu_start(pointer.x, menu.width, area.x, area.x + area.width),
    y: menu_start(pointer.y, menu.height, area.y, area.y + area.height),
    ...menu,
  };
  const x = Math.min(image.x, box.x);
  const y = Math.min(image.y, box.y);
  const right = Math.max(image.x + image.width, box.x + box.width);
  const bottom = Math.max(image.y + image.height, box.y + box.height);
  return { window: { x, y, width: right - x, height: bottom - y }, image, menu: box };
}

// A box of the grown window placed from the window's edges that stay on the screen while it grows
// and shrinks back (left and top, unless it grew that way), so that the page shows it in the same
// place at the old size and at the new one.
export interface Anchored {
  left?: number;
  right?: number;
  top?: number;
  bottom?: number;
  width: number;
  height: number;
}

export function anchored(box: Rect, frame: MenuFrame): Anchored {
  const { window, image } = frame;
  const placed: Anchored = { width: box.width, height: box.height };
  if (window.x === image.x || window.x + window.width !== image.x + image.width) placed.left = box.x - window.x;
  else placed.right = window.x + window.width - (box.x + box.width);
  if (window.y === image.y || window.y + window.height !== image.y + image.height) placed.top = box.y - window.y;
  else placed.bottom = window.y + window.height - (box.y + box.height);
  return placed;
}

// The parts of the grown window that the page paints, in its coordinates: the image and the menu
// with its rounded corners, one row of whole pixels at a time there.
export function frame_shape(frame: MenuFrame, radius: number): Rect[] {
  const { window, image, menu } = frame;
  const within = (r: Rect): Rect => ({ ...r, x: r.x - window.x, y: r.y - window.y });
  const r = Math.min(Math.round(radius), Math.floor(menu.width / 2), Math.floor(menu.height / 2));
  const rows: Rect[] = [];
  for (let i = 0; i < r; i++) {
    const inset = Math.round(r - Math.sqrt(r * r - (r - i - 0.5) ** 2));
    const row = { x: menu.x + inset, width: menu.width - 2 * inset, height: 1 };
    rows.push({ ...row, y: menu.y + i }, { ...row, y: menu.y + menu.height - 1 - i });
  }
  return [image, { ...menu, y: menu.y + r, height: menu.height - 2 * r }, ...rows].map(within);
}
