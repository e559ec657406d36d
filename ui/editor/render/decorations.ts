// Selection decorations of the on-screen view. Measured in CSS pixels: u is one CSS pixel in image
// pixels, so lines and handles keep one on-screen size at every zoom.
import { mark_bounds, mark_handles } from "../model/geometry";
import type { Doc, Rect, TextBoundsOf } from "../model/types";
import { DECORATION_BLUE, DECORATION_WHITE, MARQUEE_SHADE } from "./constants";
import type { Ctx2D } from "./surface";

export interface RenderUi {
  readonly editingId: string | null;
  readonly selectedId: string | null;
  readonly selection: Rect | null;
}

export function paint_decorations(
  ctx: Ctx2D,
  doc: Doc,
  ui: RenderUi,
  text_bounds_of: TextBoundsOf,
  viewScale: number,
): void {
  const u = 1 / viewScale;
  const marquee = ui.selection;
  ctx.save();
  if (marquee !== null && marquee.width > 0 && marquee.height > 0) {
    const { crop } = doc;
    ctx.beginPath();
    ctx.rect(crop.x, crop.y, crop.width, crop.height);
    ctx.rect(marquee.x, marquee.y, marquee.width, marquee.height);
    ctx.fillStyle = MARQUEE_SHADE;
    ctx.fill("evenodd");
    ctx.strokeStyle = DECORATION_WHITE;
    ctx.lineWidth = u;
    ctx.setLineDash([5 * u, 4 * u]);
    ctx.strokeRect(marquee.x, marquee.y, marquee.width, marquee.height);
  }
  const mark = ui.selectedId === null ? undefined : doc.marks.find((m) => m.id === ui.selectedId);
  if (mark !== undefined) {
    const handles = mark_handles(mark);
    ctx.lineWidth = u;
    ctx.strokeStyle = DECORATION_BLUE;
    if (handles.length === 0 || mark.kind === "highlight") {
      const b = mark_bounds(mark, text_bounds_of, doc.scale);
      ctx.setLineDash([4 * u, 3 * u]);
      ctx.strokeRect(b.x - 4 * u, b.y - 4 * u, b.width + 8 * u, b.height + 8 * u);
    }
    ctx.setLineDash([]);
    ctx.fillStyle = DECORATION_WHITE;
    const side = 8 * u;
    for (const { position } of handles) {
      ctx.fillRect(position.x - side / 2, position.y - side / 2, side, side);
      ctx.strokeRect(position.x - side / 2, position.y - side / 2, side, side);
    }
  }
  ctx.restore();
}
