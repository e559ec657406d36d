import { describe, expect, test } from "vitest";
import {
  hit_test_mark,
  intersect_rects,
  mark_bounds,
  mark_handles,
  move_mark,
  points_bounds,
  rect_contains,
  resize_mark,
  segment_distance,
  snap_angle,
  snap_rect_outward,
  square_point,
} from "./geometry";
import type { Mark, Point, Rect } from "./types";

const noText = () => undefined;
const box: Rect = { x: 0, y: 0, width: 100, height: 100 };

const outlineRect: Mark = { id: "r", kind: "rect", rect: box, color: "#e5383b", size: 4, fill: "outline" };
const outlineOval: Mark = { ...outlineRect, kind: "oval" };
const filledRect: Mark = { ...outlineRect, fill: "filled" };
const line: Mark = { id: "l", kind: "line", from: { x: 0, y: 0 }, to: { x: 100, y: 0 }, color: "#111111", size: 2, dashed: false };
const freehandDot: Mark = { id: "f", kind: "freehand", points: [{ x: 5, y: 5 }], color: "#111111", size: 4 };
const freehand: Mark = { ...freehandDot, points: [{ x: 0, y: 0 }, { x: 50, y: 0 }, { x: 50, y: 50 }] };
const counter: Mark = { id: "c", kind: "counter", center: { x: 100, y: 100 }, color: "#e5383b", size: 4, value: 1 };
const text: Mark = { id: "t", kind: "text", origin: { x: 10, y: 10 }, text: "Hallo", color: "#e5383b", size: 20, textStyle: "plain" };

describe("rectangles and points", () => {
  test("intersection, outward snapping and containment", () => {
    expect(intersect_rects({ x: 10.4, y: 5.5, width: 39.8, height: 20 }, box)).toEqual({ x: 10.4, y: 5.5, width: 39.8, height: 20 });
    expect(snap_rect_outward({ x: 10.4, y: 5.5, width: 39.8, height: 20 })).toEqual({ x: 10, y: 5, width: 41, height: 21 });
    expect(intersect_rects({ x: 150, y: 0, width: 10, height: 10 }, box)).toEqual({ x: 150, y: 0, width: 0, height: 10 });
    expect(rect_contains(box, { x: 100, y: 0 })).toBe(true);
    expect(rect_contains(box, { x: 103, y: 50 }, 3)).toBe(true);
    expect(rect_contains(box, { x: 103.1, y: 50 }, 3)).toBe(false);
  });

  test("segment distance clamps to the ends and survives a zero-length segment", () => {
    const a: Point = { x: 0, y: 0 };
    const b: Point = { x: 10, y: 0 };
    expect(segment_distance({ x: 5, y: 3 }, a, b)).toBe(3);
    expect(segment_distance({ x: 13, y: 4 }, a, b)).toBe(5);
    expect(segment_distance({ x: 3, y: 4 }, a, a)).toBe(5);
    expect(points_bounds([{ x: 3, y: 9 }, { x: -1, y: 4 }])).toEqual({ x: -1, y: 4, width: 4, height: 5 });
  });

  test("snap_angle keeps the distance, square_point takes the larger difference", () => {
    const snapped = snap_angle({ x: 0, y: 0 }, { x: 10, y: 5 });
    expect(snapped.x).toBeCloseTo(Math.sqrt(125) / Math.SQRT2, 9);
    expect(snapped.y).toBeCloseTo(Math.sqrt(125) / Math.SQRT2, 9);
    // exactly half-way between 0 and 45 degrees rounds up
    const half = snap_angle({ x: 0, y: 0 }, { x: Math.cos(Math.PI / 8), y: Math.sin(Math.PI / 8) });
    expect(half.x).toBeCloseTo(Math.SQRT1_2, 9);
    expect(square_point({ x: 10, y: 10 }, { x: 10, y: 30 })).toEqual({ x: 30, y: 30 });
    expect(square_point({ x: 10, y: 10 }, { x: 4, y: 8 })).toEqual({ x: 4, y: 4 });
  });
});

describe("hit tests", () => {
  test.each<[string, Mark, Point, boolean]>([
    ["outline rect inside the band", outlineRect, { x: 50, y: 9 }, true],
    ["outline rect just inside the band's inner edge", outlineRect, { x: 50, y: 10 }, false],
    ["outline rect centre", outlineRect, { x: 50, y: 50 }, false],
    ["outline oval tested along its rectangle", outlineOval, { x: 2, y: 2 }, true],
    ["filled rect centre", filledRect, { x: 50, y: 50 }, true],
    ["filled rect beyond the tolerance", filledRect, { x: 107, y: 50 }, false],
    ["line within tolerance plus full width", line, { x: 50, y: 8 }, true],
    ["line beyond it", line, { x: 50, y: 8.1 }, false],
    ["freehand near the second segment", freehand, { x: 55, y: 25 }, true],
    ["freehand of one point is never hit", freehandDot, { x: 5, y: 5 }, false],
    ["counter inside its square", counter, { x: 78, y: 78 }, true],
    ["text never painted has empty bounds", text, { x: 20, y: 20 }, false],
  ])("%s", (_name, mark, p, hit) => {
    expect(hit_test_mark(mark, p, 6, noText, 1)).toBe(hit);
  });

  test("texts use the bounds last painted", () => {
    const bounds = (id: string) => (id === "t" ? { x: 10, y: 10, width: 60, height: 25 } : undefined);
    expect(hit_test_mark(text, { x: 20, y: 20 }, 0, bounds, 1)).toBe(true);
    expect(mark_bounds(text, noText, 1)).toEqual({ x: 10, y: 10, width: 0, height: 0 });
    expect(mark_bounds(counter, noText, 1.5)).toEqual({ x: 70, y: 70, width: 60, height: 60 });
  });
});

describe("handles, resizing and moving", () => {
  test("handles come in their fixed order", () => {
    expect(mark_handles(outlineRect).map((h) => h.name)).toEqual(["nw", "n", "ne", "e", "se", "s", "sw", "w"]);
    expect(mark_handles(outlineRect)[3].position).toEqual({ x: 100, y: 50 });
    expect(mark_handles(line).map((h) => h.name)).toEqual(["start", "end"]);
    expect(mark_handles(counter)).toEqual([]);
  });

  test.each<[string, Rect]>([
    ["nw", { x: 30, y: 30, width: 0, height: 10 }],
    ["se", { x: 10, y: 10, width: 20, height: 30 }],
    ["n", { x: 10, y: 30, width: 20, height: 10 }],
    ["w", { x: 30, y: 10, width: 0, height: 20 }],
  ])("dragging %s of {10, 10, 20, 20} to (30, 40)", (handle, expected) => {
    const mark: Mark = { ...outlineRect, rect: { x: 10, y: 10, width: 20, height: 20 } };
    const resized = resize_mark(mark, handle as "nw", { x: 30, y: 40 });
    expect(resized.kind === "rect" && resized.rect).toEqual(expected);
  });

  test("resizing a line moves one end; unresizable marks stay the same value", () => {
    const moved = resize_mark(line, "start", { x: 5, y: 5 });
    expect(moved.kind === "line" && [moved.from, moved.to]).toEqual([{ x: 5, y: 5 }, { x: 100, y: 0 }]);
    expect(resize_mark(counter, "se", { x: 0, y: 0 })).toBe(counter);
  });

  test("moving shifts every position of every kind", () => {
    expect(move_mark(freehand, 1, 2)).toMatchObject({ points: [{ x: 1, y: 2 }, { x: 51, y: 2 }, { x: 51, y: 52 }] });
    expect(move_mark(counter, -1, 1)).toMatchObject({ center: { x: 99, y: 101 } });
    expect(move_mark(text, 1, 1)).toMatchObject({ origin: { x: 11, y: 11 } });
    expect(move_mark(outlineRect, 1, 1)).toMatchObject({ rect: { x: 1, y: 1, width: 100, height: 100 } });
    expect(move_mark(line, 1, 1)).toMatchObject({ from: { x: 1, y: 1 }, to: { x: 101, y: 1 } });
  });
});
