// Paints a document over its image: the on-screen view (with decorations) and the export (without).
import { assert_never } from "../../shell/run_logged";
import type { Doc, Rect, SpotlightMark } from "../model/types";
import { paint_conceal } from "./conceal";
import { paint_decorations, type RenderUi } from "./decorations";
import {
  paint_arrow,
  paint_counter,
  paint_freehand,
  paint_highlight,
  paint_line,
  paint_shape,
  paint_spotlights,
  paint_text,
} from "./painters";
import type { Ctx2D, ShotImage } from "./surface";

export interface RenderParams {
  readonly doc: Doc;
  readonly image: ShotImage;
  /** Filled with the bounds of every text mark painted, by mark id. */
  readonly textBounds: Map<string, Rect>;
  /** null for the export. */
  readonly ui: RenderUi | null;
  /** CSS pixels per image pixel; 1 for the export. */
  readonly viewScale: number;
}

/** Repaints the whole bitmap, which is the crop's size, one bitmap pixel per image pixel. */
export function render_doc(ctx: Ctx2D, params: RenderParams): void {
  const { doc, image, textBounds, ui } = params;
  const scale = doc.scale;
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, ctx.canvas.width, ctx.canvas.height);
  ctx.translate(-doc.crop.x, -doc.crop.y);
  ctx.drawImage(image, 0, 0);
  for (const mark of doc.marks) if (mark.kind === "conceal") paint_conceal(ctx, mark, image, scale);
  for (const mark of doc.marks) if (mark.kind === "highlight") paint_highlight(ctx, mark);
  const spotlights = doc.marks.filter((mark): mark is SpotlightMark => mark.kind === "spotlight");
  paint_spotlights(ctx, spotlights, doc.width, doc.height, scale);
  const editingId = ui?.editingId ?? null;
  for (const mark of doc.marks) {
    if (mark.id === editingId) continue;
    switch (mark.kind) {
      case "arrow":
        paint_arrow(ctx, mark, scale);
        break;
      case "line":
        paint_line(ctx, mark, scale);
        break;
      case "rect":
      case "oval":
        paint_shape(ctx, mark, scale);
        break;
      case "freehand":
        paint_freehand(ctx, mark, scale);
        break;
      case "counter":
        paint_counter(ctx, mark, scale);
        break;
      case "text":
        textBounds.set(mark.id, paint_text(ctx, mark, scale));
        break;
      case "conceal":
      case "highlight":
      case "spotlight":
        break;
      default:
        assert_never(mark);
    }
  }
  if (ui !== null) paint_decorations(ctx, doc, ui, (id) => textBounds.get(id), params.viewScale);
  ctx.restore();
}
