// PNG exports of the annotated crop and of a plain region of the captured image.
import type { Doc, Rect } from "../model/types";
import { render_doc } from "./render_doc";
import { NO_CANVAS_ERROR, context_2d, new_scratch_canvas, type Ctx2D, type ScratchCanvas, type ShotImage } from "./surface";

export interface ExportCanvas {
  readonly canvas: ScratchCanvas;
  readonly ctx: Ctx2D;
}

export function new_export_canvas(w: number, h: number): ExportCanvas {
  const canvas = new_scratch_canvas(Math.max(1, Math.round(w)), Math.max(1, Math.round(h)));
  const ctx = context_2d(canvas);
  if (ctx === null) throw new Error(NO_CANVAS_ERROR);
  return { canvas, ctx };
}

function to_blob(canvas: ScratchCanvas): Promise<Blob | null> {
  if (typeof OffscreenCanvas !== "undefined" && canvas instanceof OffscreenCanvas) {
    return canvas.convertToBlob({ type: "image/png" });
  }
  return new Promise((resolve) => (canvas as HTMLCanvasElement).toBlob(resolve, "image/png"));
}

export async function canvas_png(canvas: ScratchCanvas): Promise<Uint8Array<ArrayBuffer>> {
  const blob = await to_blob(canvas);
  if (blob === null) throw new Error(NO_CANVAS_ERROR);
  return new Uint8Array(await blob.arrayBuffer());
}

// Both exports paint at the call; only the encoding is awaited, so later changes do not reach them.
export function export_png(image: ShotImage, doc: Doc): Promise<Uint8Array<ArrayBuffer>> {
  try {
    const { canvas, ctx } = new_export_canvas(doc.crop.width, doc.crop.height);
    render_doc(ctx, { doc, image, textBounds: new Map(), ui: null, viewScale: 1 });
    return canvas_png(canvas);
  } catch (error) {
    return Promise.reject(error);
  }
}

export function export_region_png(image: ShotImage, rect: Rect): Promise<Uint8Array<ArrayBuffer>> {
  try {
    const { canvas, ctx } = new_export_canvas(rect.width, rect.height);
    ctx.drawImage(image, rect.x, rect.y, rect.width, rect.height, 0, 0, rect.width, rect.height);
    return canvas_png(canvas);
  } catch (error) {
    return Promise.reject(error);
  }
}
