// Page side of the renderer tests: decodes a test image like a real shot (PNG bytes, object URL,
// image element) and gives back plain pixel values for the tests to compare.
import type { Doc, Rect } from "../../model/types";
import { PixelSampler, export_png, export_region_png, render_doc, type RenderUi } from "../index";

export type Pattern = "white" | "grey" | "gradient";
export interface ImageSpec {
  width: number;
  height: number;
  pattern: Pattern;
}
export type Pixel = [number, number, number, number];
export type XY = [number, number];

function pattern_pixel(pattern: Pattern, x: number, y: number): Pixel {
  switch (pattern) {
    case "white":
      return [255, 255, 255, 255];
    case "grey":
      return [128, 128, 128, 255];
    case "gradient":
      return [x % 256, (2 * y) % 256, (x + y) % 256, 255];
  }
}

const images = new Map<string, Promise<HTMLImageElement>>();

async function decode_image(spec: ImageSpec): Promise<HTMLImageElement> {
  const canvas = document.createElement("canvas");
  canvas.width = spec.width;
  canvas.height = spec.height;
  const ctx = canvas.getContext("2d")!;
  const data = ctx.createImageData(spec.width, spec.height);
  for (let y = 0; y < spec.height; y++) {
    for (let x = 0; x < spec.width; x++) data.data.set(pattern_pixel(spec.pattern, x, y), (y * spec.width + x) * 4);
  }
  ctx.putImageData(data, 0, 0);
  const blob = await new Promise<Blob>((resolve) => canvas.toBlob((b) => resolve(b!), "image/png"));
  const image = new Image();
  image.src = URL.createObjectURL(blob);
  await image.decode();
  return image;
}

function load_image(spec: ImageSpec): Promise<HTMLImageElement> {
  const key = `${spec.width}x${spec.height}:${spec.pattern}`;
  if (!images.has(key)) images.set(key, decode_image(spec));
  return images.get(key)!;
}

function read(ctx: CanvasRenderingContext2D, points: XY[], dx = 0, dy = 0): Pixel[] {
  return points.map(([x, y]) => Array.from(ctx.getImageData(Math.floor(x - dx), Math.floor(y - dy), 1, 1).data) as Pixel);
}

async function decode_png(bytes: Uint8Array): Promise<CanvasRenderingContext2D> {
  const bitmap = await createImageBitmap(new Blob([bytes as BlobPart], { type: "image/png" }));
  const canvas = document.createElement("canvas");
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const ctx = canvas.getContext("2d", { willReadFrequently: true })!;
  ctx.drawImage(bitmap, 0, 0);
  return ctx;
}

const fixture = {
  /** Renders the view; points are in image pixels of the whole image. */
  async render(image: ImageSpec, doc: Doc, ui: RenderUi | null, viewScale: number, points: XY[]) {
    const canvas = document.createElement("canvas");
    canvas.width = doc.crop.width;
    canvas.height = doc.crop.height;
    const ctx = canvas.getContext("2d", { willReadFrequently: true })!;
    const textBounds = new Map<string, Rect>();
    render_doc(ctx, { doc, image: await load_image(image), textBounds, ui, viewScale });
    return { pixels: read(ctx, points, doc.crop.x, doc.crop.y), textBounds: Object.fromEntries(textBounds) };
  },
  /** Exports the document; points are in pixels of the exported PNG. */
  async export(image: ImageSpec, doc: Doc, points: XY[]) {
    const ctx = await decode_png(await export_png(await load_image(image), doc));
    return { width: ctx.canvas.width, height: ctx.canvas.height, pixels: read(ctx, points) };
  },
  async exportRegion(image: ImageSpec, rect: Rect, points: XY[]) {
    const ctx = await decode_png(await export_region_png(await load_image(image), rect));
    return { width: ctx.canvas.width, height: ctx.canvas.height, pixels: read(ctx, points) };
  },
  async sample(image: ImageSpec, points: XY[]) {
    const sampler = new PixelSampler(await load_image(image));
    return points.map(([x, y]) => sampler.at(x, y) ?? null);
  },
  pattern_pixel,
};

export type EditorFixture = typeof fixture;
declare global {
  interface Window {
    editorFixture: EditorFixture;
  }
}
window.editorFixture = fixture;
