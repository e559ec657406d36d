// The pin's zoom steps and the window size that goes with each.
import type { ShotInfo } from "../shell";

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
