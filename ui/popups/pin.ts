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

// The menu's top-left corner: at the pointer, moved left and up as far as needed to keep the
// menu inside the window, but never past its top-left corner.
export function menu_origin(pointer: Point, menu: Size, window: Size): Point {
  return {
    x: Math.max(0, Math.min(pointer.x, window.width - menu.width)),
    y: Math.max(0, Math.min(pointer.y, window.height - menu.height)),
  };
}
