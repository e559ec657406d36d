// Painters of the marks that lie on top of the image. Every measure is in points times the
// document's scale, so marks keep their size relative to the image at every zoom.
import { counter_radius } from "../model/geometry";
import type {
  ArrowMark,
  CounterMark,
  FreehandMark,
  HighlightMark,
  LineMark,
  Rect,
  ShapeMark,
  SpotlightMark,
  TextMark,
} from "../model/types";
import { contrast_color } from "./color";
import { FONT_STACK, LINE_HEIGHT, SHADOW_COLOR, SPOTLIGHT_DIM } from "./constants";
import type { Ctx2D } from "./surface";

// Shadow measures are bitmap pixels, untouched by the context's transformation.
function with_shadow(ctx: Ctx2D, scale: number): void {
  ctx.shadowColor = SHADOW_COLOR;
  ctx.shadowBlur = 3 * scale;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = 1 * scale;
}

function no_shadow(ctx: Ctx2D): void {
  ctx.shadowColor = "rgba(0, 0, 0, 0)";
  ctx.shadowBlur = 0;
  ctx.shadowOffsetY = 0;
}

export function paint_arrow(ctx: Ctx2D, mark: ArrowMark, scale: number): void {
  const dx = mark.to.x - mark.from.x;
  const dy = mark.to.y - mark.from.y;
  const len = Math.hypot(dx, dy);
  if (len < 1) return;
  const w = mark.size * scale;
  const s = Math.min(0.6 * len, 4 * w + 8 * scale);
  ctx.save();
  ctx.translate(mark.from.x, mark.from.y);
  ctx.rotate(Math.atan2(dy, dx));
  with_shadow(ctx, scale);
  ctx.beginPath();
  if (mark.arrowStyle === "solid") {
    ctx.moveTo(0, -0.25 * w);
    ctx.lineTo(len - s, -0.6 * w);
    ctx.lineTo(len - s, -0.5 * s);
    ctx.lineTo(len, 0);
    ctx.lineTo(len - s, 0.5 * s);
    ctx.lineTo(len - s, 0.6 * w);
    ctx.lineTo(0, 0.25 * w);
    ctx.closePath();
    ctx.fillStyle = mark.color;
    ctx.fill();
  } else {
    ctx.moveTo(0, 0);
    ctx.lineTo(len, 0);
    ctx.moveTo(len - 0.8 * s, -0.5 * s);
    ctx.lineTo(len, 0);
    ctx.lineTo(len - 0.8 * s, 0.5 * s);
    ctx.strokeStyle = mark.color;
    ctx.lineWidth = w;
    ctx.lineCap = "round";
    ctx.lineJoin = "round";
    ctx.stroke();
  }
  ctx.restore();
}

export function paint_line(ctx: Ctx2D, mark: LineMark, scale: number): void {
  const w = mark.size * scale;
  ctx.save();
  with_shadow(ctx, scale);
  ctx.beginPath();
  ctx.moveTo(mark.from.x, mark.from.y);
  ctx.lineTo(mark.to.x, mark.to.y);
  ctx.strokeStyle = mark.color;
  ctx.lineWidth = w;
  ctx.lineCap = "round";
  if (mark.dashed) ctx.setLineDash([2.5 * w, 2 * w]);
  ctx.stroke();
  ctx.restore();
}

export function paint_shape(ctx: Ctx2D, mark: ShapeMark, scale: number): void {
  const { x, y, width, height } = mark.rect;
  ctx.save();
  with_shadow(ctx, scale);
  ctx.beginPath();
  if (mark.kind === "rect") {
    ctx.roundRect(x, y, width, height, Math.min(3 * scale, width / 2, height / 2));
  } else {
    ctx.ellipse(x + width / 2, y + height / 2, width / 2, height / 2, 0, 0, 2 * Math.PI);
  }
  if (mark.fill === "filled") {
    ctx.fillStyle = mark.color;
    ctx.fill();
  } else {
    ctx.strokeStyle = mark.color;
    ctx.lineWidth = mark.size * scale;
    ctx.lineJoin = "round";
    ctx.stroke();
  }
  ctx.restore();
}

export function paint_freehand(ctx: Ctx2D, mark: FreehandMark, scale: number): void {
  const points = mark.points;
  if (points.length === 0) return;
  ctx.save();
  with_shadow(ctx, scale);
  ctx.beginPath();
  ctx.moveTo(points[0].x, points[0].y);
  for (let i = 1; i < points.length; i++) {
    const a = points[i - 1];
    const q = points[i];
    ctx.quadraticCurveTo(a.x, a.y, (a.x + q.x) / 2, (a.y + q.y) / 2);
  }
  const last = points[points.length - 1];
  ctx.lineTo(last.x, last.y);
  ctx.strokeStyle = mark.color;
  ctx.lineWidth = mark.size * scale;
  ctx.lineCap = "round";
  ctx.lineJoin = "round";
  ctx.stroke();
  ctx.restore();
}

export function paint_counter(ctx: Ctx2D, mark: CounterMark, scale: number): void {
  const r = counter_radius(mark.size, scale);
  const { x, y } = mark.center;
  ctx.save();
  with_shadow(ctx, scale);
  ctx.beginPath();
  ctx.arc(x, y, r, 0, 2 * Math.PI);
  ctx.fillStyle = mark.color;
  ctx.fill();
  no_shadow(ctx);
  ctx.strokeStyle = "#ffffff";
  ctx.lineWidth = Math.max(1, 0.12 * r);
  ctx.stroke();
  ctx.font = `700 ${Math.round(1.1 * r)}px ${FONT_STACK}`;
  ctx.fillStyle = contrast_color(mark.color);
  ctx.textAlign = "center";
  ctx.textBaseline = "middle";
  ctx.fillText(String(mark.value), x, y + 0.05 * r);
  ctx.restore();
}

/** Paints a text mark and gives its bounds. */
export function paint_text(ctx: Ctx2D, mark: TextMark, scale: number): Rect {
  const f = Math.round(mark.size * scale);
  const advance = LINE_HEIGHT * f;
  const lines = mark.text.split("\n");
  ctx.save();
  ctx.font = `600 ${f}px ${FONT_STACK}`;
  ctx.textBaseline = "top";
  ctx.textAlign = "left";
  let width = 0.5 * f;
  for (const line of lines) width = Math.max(width, ctx.measureText(line).width);
  const label = mark.textStyle === "label";
  const p = label ? 0.35 * f : 0;
  const { x, y } = mark.origin;
  const bounds = { x, y, width: width + 2 * p, height: lines.length * advance + 2 * p };
  const ink = contrast_color(mark.color);
  if (label) {
    with_shadow(ctx, scale);
    ctx.beginPath();
    ctx.roundRect(bounds.x, bounds.y, bounds.width, bounds.height, 0.25 * f);
    ctx.fillStyle = mark.color;
    ctx.fill();
    no_shadow(ctx);
    ctx.fillStyle = ink;
    lines.forEach((line, i) => ctx.fillText(line, x + p, y + p + i * advance));
  } else {
    ctx.lineJoin = "round";
    ctx.lineWidth = Math.max(2, 0.16 * f);
    ctx.strokeStyle = ink === "#111111" ? "rgba(0, 0, 0, 0.55)" : "#ffffff";
    lines.forEach((line, i) => ctx.strokeText(line, x, y + i * advance));
    ctx.fillStyle = mark.color;
    lines.forEach((line, i) => ctx.fillText(line, x, y + i * advance));
  }
  ctx.restore();
  return bounds;
}

export function paint_highlight(ctx: Ctx2D, mark: HighlightMark): void {
  const { x, y, width, height } = mark.rect;
  ctx.save();
  ctx.globalCompositeOperation = "multiply";
  ctx.fillStyle = mark.color;
  ctx.fillRect(x, y, width, height);
  ctx.restore();
}

/** Dims the whole image outside every spotlight at once; overlaps of spotlights stay dimmed. */
export function paint_spotlights(
  ctx: Ctx2D,
  spotlights: readonly SpotlightMark[],
  width: number,
  height: number,
  scale: number,
): void {
  if (spotlights.length === 0) return;
  ctx.save();
  ctx.beginPath();
  ctx.rect(0, 0, width, height);
  for (const { rect } of spotlights) ctx.roundRect(rect.x, rect.y, rect.width, rect.height, 4 * scale);
  ctx.fillStyle = SPOTLIGHT_DIM;
  ctx.fill("evenodd");
  ctx.restore();
}
