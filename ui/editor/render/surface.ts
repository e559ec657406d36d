// The canvases the renderer draws into and the image it draws from.

export type Ctx2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;
export type ScratchCanvas = OffscreenCanvas | HTMLCanvasElement;

/** The shot's decoded image at its natural size. */
export type ShotImage = HTMLImageElement | HTMLCanvasElement | ImageBitmap | OffscreenCanvas;

export const NO_CANVAS_ERROR = "Zeichenfläche nicht verfügbar";

export function image_size(image: ShotImage): { width: number; height: number } {
  if (typeof HTMLImageElement !== "undefined" && image instanceof HTMLImageElement) {
    return { width: image.naturalWidth, height: image.naturalHeight };
  }
  return { width: image.width, height: image.height };
}

/** An off-screen canvas, not attached to any page element. */
export function new_scratch_canvas(width: number, height: number): ScratchCanvas {
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height);
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

export function context_2d(canvas: ScratchCanvas, settings?: CanvasRenderingContext2DSettings): Ctx2D | null {
  return canvas.getContext("2d", settings) as Ctx2D | null;
}
