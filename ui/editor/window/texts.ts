// The texts of the read-outs and the toast.
import type { Rect } from "../model/types";

export function size_text(rect: Rect, scale: number, inPixels: boolean): string {
  const f = inPixels ? 1 : 1 / scale;
  // Halves upwards.
  const round = (v: number) => Math.floor(v * f + 0.5);
  return `${round(rect.width)}×${round(rect.height)} ${inPixels ? "px" : "pt"}`;
}

export function zoom_text(zoom: number): string {
  return `${Math.round(zoom * 100)} %`;
}

export function file_name(path: string): string {
  return path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
}

export function saved_text(path: string | null): string {
  return path === null ? "Gespeichert" : `Gespeichert: ${file_name(path)}`;
}

export function color_copied_text(color: string): string {
  return `${color} kopiert`;
}

/** A core rejection is its text; an error of the page is its kind and message, "Error: …". */
export function error_text(error: unknown): string {
  return String(error);
}
