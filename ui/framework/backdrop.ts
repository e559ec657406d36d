// What a window that draws a backdrop (a frozen picture, shaded but for one clear area) is asked
// to draw: the clear area with its outline, guide lines across the view, a label and a magnifier.
// The window paints these natively, so a pointer motion repaints the strips it changed and the
// page itself paints nothing; a page outside such a window draws all of it itself. The window
// hears its own page's messages only.

export interface BackdropOutline {
  fill: string | null; // "#rrggbbaa"
  stroke: string;
  width: number;
  dashes: number[];
}

// A picture the page painted: `pixels` holds pixelWidth x pixelHeight RGBA pixels, not
// premultiplied, in base64, shown over the box at (x, y) of width x height in the page's pixels.
export interface PixelImage {
  x: number;
  y: number;
  width: number;
  height: number;
  pixelWidth: number;
  pixelHeight: number;
  pixels: string;
}

// The backdrop's pixels around `source` (its own pixels, the top-left one of a square `pixels`
// across) enlarged into the box, each to a cell of `size / pixels` of the enlargement's own
// `size` pixels, which are then fitted to the box; the middle pixel's cell framed in `centre`.
// Its look (magnifier_look) goes under and around it, its label under it.
export interface BackdropMagnifier {
  x: number;
  y: number;
  width: number;
  height: number;
  sourceX: number;
  sourceY: number;
  pixels: number;
  size: number;
  centre: string;
  label: PixelImage | null;
}

export interface BackdropMarks {
  highlight: { x: number; y: number; width: number; height: number } | null;
  outline: BackdropOutline;
  guides: { x: number; y: number } | null;
  guide: string;
  // Drawn over the outline and guides.
  labelImage: PixelImage | null;
  magnifier: BackdropMagnifier | null;
}

// What the magnifier looks like, once for all its places: `face` (its shadow and ring) under the
// enlargement, `disc` (only its cover counts) where the enlargement is seen; boxes relative to the
// magnifier's box.
export interface MagnifierLook {
  face: PixelImage;
  disc: PixelImage;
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
  handler()?.postMessage(JSON.stringify(marks));
}

export function set_magnifier_look(look: MagnifierLook): void {
  handler()?.postMessage(JSON.stringify({ magnifierLook: look }));
}
