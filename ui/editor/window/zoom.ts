// The editor's zoom: a fixed factor, or "fit" which follows the stage's size.
import type { Rect } from "../model/types";

export type ZoomMode = "fit" | number;

export const ZOOM_MIN = 0.05;
export const ZOOM_MAX = 16;
export const ZOOM_STEP = 1.25;
/** The canvas margin of 32 px, taken on both sides. */
const STAGE_MARGIN = 64;

export interface Size {
  readonly width: number;
  readonly height: number;
}

const clamp = (z: number) => Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, z));

/** Never above 1: a capture that fits is shown at 100 %, never enlarged. */
export function fit_zoom(crop: Rect, scale: number, stage: Size): number {
  const width = crop.width / scale;
  const height = crop.height / scale;
  if (!(width > 0) || !(height > 0)) return 1;
  // Not measured yet: show it at 100 % for that moment rather than at a negative size.
  if (stage.width <= 0 && stage.height <= 0) return 1;
  const fit = Math.min(1, (stage.width - STAGE_MARGIN) / width, (stage.height - STAGE_MARGIN) / height);
  return Math.max(ZOOM_MIN, fit);
}

export function effective_zoom(mode: ZoomMode, fit: number): number {
  return mode === "fit" ? fit : mode;
}

export function zoom_step(mode: ZoomMode, fit: number, factor: number): number {
  return clamp(effective_zoom(mode, fit) * factor);
}

export function wheel_factor(deltaY: number): number {
  return Math.exp(-0.01 * deltaY);
}

/** The zoom read-out's click: 100 % from fit, fit from any number, 1 included. */
export function toggle_zoom(mode: ZoomMode): ZoomMode {
  return mode === "fit" ? 1 : "fit";
}
