// Pixelates or blurs a rectangle of the captured image by scaling it down into a small canvas and
// back up. The small canvas is shared by every conceal mark and kept for the life of the page.
import type { ConcealMark } from "../model/types";
import { context_2d, new_scratch_canvas, type Ctx2D, type ScratchCanvas, type ShotImage } from "./surface";

let cells: { canvas: ScratchCanvas; ctx: Ctx2D | null } | null = null;

export function paint_conceal(ctx: Ctx2D, mark: ConcealMark, image: ShotImage, scale: number): void {
  const { x, y, width, height } = mark.rect;
  if (width < 1 || height < 1) return;
  const cell = (mark.mode === "pixelate" ? 8 : 6) * scale;
  const n = Math.max(1, Math.round(width / cell));
  const m = Math.max(1, Math.round(height / cell));
  if (cells === null) {
    const canvas = new_scratch_canvas(1, 1);
    cells = { canvas, ctx: context_2d(canvas) };
  }
  const small = cells.ctx;
  if (small === null) return;
  cells.canvas.width = n;
  cells.canvas.height = m;
  small.imageSmoothingEnabled = true;
  small.drawImage(image, x, y, width, height, 0, 0, n, m);
  ctx.save();
  ctx.beginPath();
  ctx.rect(x, y, width, height);
  ctx.clip();
  if (mark.mode === "pixelate") {
    ctx.imageSmoothingEnabled = false;
  } else {
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = "high";
  }
  ctx.drawImage(cells.canvas, 0, 0, n, m, x, y, width, height);
  ctx.restore();
}
