// What a window that draws a backdrop (a frozen picture, shaded but for one clear area) is asked
// to draw: the clear area with its outline, guide lines across the view, and the boxes of the page
// it shows over them. The window paints these natively, so a pointer motion repaints the strips it
// changed; a page outside such a window draws all of it itself.
import { current_label } from "./window";

export interface BackdropOutline {
  fill: string | null; // "#rrggbbaa"
  stroke: string;
  width: number;
  dashes: number[];
}

// A label's picture: `pixels` holds pixelWidth x pixelHeight RGBA pixels, not premultiplied, in
// base64, shown over the box at (x, y) of width x height in the page's pixels.
export interface LabelPixels {
  x: number;
  y: number;
  width: number;
  height: number;
  pixelWidth: number;
  pixelHeight: number;
  pixels: string;
}

export interface BackdropMarks {
  highlight: { x: number; y: number; width: number; height: number } | null;
  outline: BackdropOutline;
  guides: { x: number; y: number } | null;
  guide: string;
  // The boxes of the page the window shows over its drawing; elsewhere the page is not seen.
  patches: { x: number; y: number; width: number; height: number }[];
  // Drawn over the outline, under the patches.
  labelImage: LabelPixels | null;
}

interface MessageHandler {
  postMessage(message: string): void;
}

function handler(): MessageHandler | undefined {
  const webkit = (window as { webkit?: { messageHandlers?: Record<string, MessageHandler> } }).webkit;
  return webkit?.messageHandlers?.plavoBackdrop;
}

export function backdrop_drawn_by_window(): boolean {
  return handler() !== undefined;
}

export function set_backdrop_marks(marks: BackdropMarks): void {
  handler()?.postMessage(JSON.stringify({ label: current_label(), ...marks }));
}
