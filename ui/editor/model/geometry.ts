// Rectangle and point helpers and the geometry of marks: bounds, hit tests, handles, moving, resizing.
import { assert_never } from "../../shell/run_logged";
import type { Handle, Mark, Point, Rect, RectMark, TextBoundsOf } from "./types";

export function rect_from_points(a: Point, b: Point): Rect {
  return {
    x: Math.min(a.x, b.x),
    y: Math.min(a.y, b.y),
    width: Math.abs(b.x - a.x),
    height: Math.abs(b.y - a.y),
  };
}

export function rect_contains(rect: Rect, p: Point, tolerance = 0): boolean {
  return (
    rect.x - tolerance <= p.x &&
    p.x <= rect.x + rect.width + tolerance &&
    rect.y - tolerance <= p.y &&
    p.y <= rect.y + rect.height + tolerance
  );
}

export function intersect_rects(a: Rect, b: Rect): Rect {
  const x = Math.max(a.x, b.x);
  const y = Math.max(a.y, b.y);
  return {
    x,
    y,
    width: Math.max(0, Math.min(a.x + a.width, b.x + b.width) - x),
    height: Math.max(0, Math.min(a.y + a.height, b.y + b.height) - y),
  };
}

export function snap_rect_outward(r: Rect): Rect {
  const x = Math.floor(r.x);
  const y = Math.floor(r.y);
  return { x, y, width: Math.ceil(r.x + r.width) - x, height: Math.ceil(r.y + r.height) - y };
}

export function inset_rect(r: Rect, d: number): Rect {
  return { x: r.x + d, y: r.y + d, width: r.width - 2 * d, height: r.height - 2 * d };
}

export function segment_distance(p: Point, a: Point, b: Point): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const len2 = dx * dx + dy * dy;
  let t = len2 === 0 ? 0 : ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
  t = Math.min(1, Math.max(0, t));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

export function points_bounds(points: readonly Point[]): Rect {
  if (points.length === 0) return { x: 0, y: 0, width: 0, height: 0 };
  let minX = Infinity;
  let minY = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  for (const p of points) {
    minX = Math.min(minX, p.x);
    minY = Math.min(minY, p.y);
    maxX = Math.max(maxX, p.x);
    maxY = Math.max(maxY, p.y);
  }
  return { x: minX, y: minY, width: maxX - minX, height: maxY - minY };
}

/** Radius of a counter's disc in image pixels. */
export function counter_radius(size: number, scale: number): number {
  return (size * 2.5 + 10) * scale;
}

export function is_rect_mark(mark: Mark): mark is RectMark {
  switch (mark.kind) {
    case "rect":
    case "oval":
    case "highlight":
    case "conceal":
    case "spotlight":
      return true;
    default:
      return false;
  }
}

export function mark_bounds(mark: Mark, text_bounds_of: TextBoundsOf, scale: number): Rect {
  switch (mark.kind) {
    case "arrow":
    case "line":
      return rect_from_points(mark.from, mark.to);
    case "freehand":
      return points_bounds(mark.points);
    case "counter": {
      const r = counter_radius(mark.size, scale);
      return { x: mark.center.x - r, y: mark.center.y - r, width: 2 * r, height: 2 * r };
    }
    case "text":
      return text_bounds_of(mark.id) ?? { x: mark.origin.x, y: mark.origin.y, width: 0, height: 0 };
    case "rect":
    case "oval":
    case "highlight":
    case "conceal":
    case "spotlight":
      return mark.rect;
    default:
      return assert_never(mark);
  }
}

export function hit_test_mark(
  mark: Mark,
  p: Point,
  tolerance: number,
  text_bounds_of: TextBoundsOf,
  scale: number,
): boolean {
  switch (mark.kind) {
    case "arrow":
    case "line":
      return segment_distance(p, mark.from, mark.to) <= tolerance + mark.size * scale;
    case "freehand": {
      const reach = tolerance + mark.size * scale;
      for (let i = 1; i < mark.points.length; i++) {
        if (segment_distance(p, mark.points[i - 1], mark.points[i]) <= reach) return true;
      }
      return false;
    }
    case "rect":
    case "oval": {
      if (mark.fill === "filled") return rect_contains(mark.rect, p, tolerance);
      const r = tolerance + mark.size * scale;
      return rect_contains(mark.rect, p, r) && !rect_contains(inset_rect(mark.rect, r), p);
    }
    case "counter":
    case "text":
    case "highlight":
    case "conceal":
    case "spotlight":
      return rect_contains(mark_bounds(mark, text_bounds_of, scale), p, tolerance);
    default:
      return assert_never(mark);
  }
}

export interface HandlePosition {
  readonly name: Handle;
  readonly position: Point;
}

export function mark_handles(mark: Mark): HandlePosition[] {
  if (mark.kind === "arrow" || mark.kind === "line") {
    return [
      { name: "start", position: mark.from },
      { name: "end", position: mark.to },
    ];
  }
  if (!is_rect_mark(mark)) return [];
  const { x, y, width: w, height: h } = mark.rect;
  return [
    { name: "nw", position: { x, y } },
    { name: "n", position: { x: x + w / 2, y } },
    { name: "ne", position: { x: x + w, y } },
    { name: "e", position: { x: x + w, y: y + h / 2 } },
    { name: "se", position: { x: x + w, y: y + h } },
    { name: "s", position: { x: x + w / 2, y: y + h } },
    { name: "sw", position: { x, y: y + h } },
    { name: "w", position: { x, y: y + h / 2 } },
  ];
}

export function resize_mark(mark: Mark, handle: Handle, p: Point): Mark {
  if (mark.kind === "arrow" || mark.kind === "line") {
    return handle === "start" ? { ...mark, from: p } : { ...mark, to: p };
  }
  if (!is_rect_mark(mark)) return mark;
  const r = mark.rect;
  const left = handle.includes("w") ? p.x : r.x;
  const right = handle.includes("e") ? p.x : r.x + r.width;
  const top = handle.startsWith("n") ? p.y : r.y;
  const bottom = handle.startsWith("s") ? p.y : r.y + r.height;
  return { ...mark, rect: rect_from_points({ x: left, y: top }, { x: right, y: bottom }) };
}

function shift(p: Point, dx: number, dy: number): Point {
  return { x: p.x + dx, y: p.y + dy };
}

export function move_mark(mark: Mark, dx: number, dy: number): Mark {
  switch (mark.kind) {
    case "arrow":
    case "line":
      return { ...mark, from: shift(mark.from, dx, dy), to: shift(mark.to, dx, dy) };
    case "freehand":
      return { ...mark, points: mark.points.map((p) => shift(p, dx, dy)) };
    case "counter":
      return { ...mark, center: shift(mark.center, dx, dy) };
    case "text":
      return { ...mark, origin: shift(mark.origin, dx, dy) };
    case "rect":
    case "oval":
    case "highlight":
    case "conceal":
    case "spotlight":
      return { ...mark, rect: { ...mark.rect, x: mark.rect.x + dx, y: mark.rect.y + dy } };
    default:
      return assert_never(mark);
  }
}

/** The point at the same distance from start, in the direction rounded to a multiple of 45 degrees. */
export function snap_angle(start: Point, p: Point): Point {
  const dx = p.x - start.x;
  const dy = p.y - start.y;
  const step = Math.PI / 4;
  const angle = Math.round(Math.atan2(dy, dx) / step) * step;
  const distance = Math.hypot(dx, dy);
  return { x: start.x + distance * Math.cos(angle), y: start.y + distance * Math.sin(angle) };
}

export function square_point(start: Point, p: Point): Point {
  const dx = p.x - start.x;
  const dy = p.y - start.y;
  const n = Math.max(Math.abs(dx), Math.abs(dy));
  return { x: start.x + (dx < 0 ? -n : n), y: start.y + (dy < 0 ? -n : n) };
}
