// How marks come into being while drawing, when they are thrown away, and how a style change reaches them.
import { rect_from_points, snap_angle, square_point } from "./geometry";
import { assert_never } from "../../shell/run_logged";
import { MIN_MARK_SIZE, type Doc, type EditorState, type Mark, type Point, type Style } from "./types";

let idCounter = 0;

/** "s", the time in milliseconds and a page-wide counter, both in base 36. */
export function new_mark_id(): string {
  idCounter += 1;
  return "s" + Date.now().toString(36) + idCounter.toString(36);
}

export function next_counter_value(doc: Doc): number {
  let largest = 0;
  for (const mark of doc.marks) if (mark.kind === "counter") largest = Math.max(largest, mark.value);
  return largest + 1;
}

/** A new mark of the current tool at p in the current style; null for the tool "select". */
export function create_mark(state: EditorState, p: Point): Mark | null {
  const { style, tool } = state;
  const { color, size } = style;
  const empty = { x: p.x, y: p.y, width: 0, height: 0 };
  switch (tool) {
    case "select":
      return null;
    case "arrow":
      return { id: new_mark_id(), kind: tool, from: p, to: p, color, size, arrowStyle: style.arrowStyle };
    case "line":
      return { id: new_mark_id(), kind: tool, from: p, to: p, color, size, dashed: style.dashed };
    case "rect":
    case "oval":
      return { id: new_mark_id(), kind: tool, rect: empty, color, size, fill: style.fill };
    case "freehand":
      return { id: new_mark_id(), kind: tool, points: [p], color, size };
    case "highlight":
      return { id: new_mark_id(), kind: tool, rect: empty, color: style.highlightColor };
    case "conceal":
      return { id: new_mark_id(), kind: tool, rect: empty, mode: style.concealMode };
    case "spotlight":
      return { id: new_mark_id(), kind: tool, rect: empty };
    case "counter":
      return { id: new_mark_id(), kind: tool, center: p, color, size, value: next_counter_value(state.doc) };
    case "text":
      return {
        id: new_mark_id(),
        kind: tool,
        origin: p,
        text: "",
        color,
        size: style.fontSize,
        textStyle: style.textStyle,
      };
    default:
      return assert_never(tool);
  }
}

/** The mark being drawn after the pointer moved to p; start is where the drag began. */
export function drag_update(mark: Mark, start: Point, p: Point, shift: boolean): Mark {
  switch (mark.kind) {
    case "arrow":
    case "line":
      return { ...mark, to: shift ? snap_angle(start, p) : p };
    case "freehand":
      return { ...mark, points: [...mark.points, p] };
    case "rect":
    case "oval":
    case "highlight":
    case "conceal":
    case "spotlight":
      return { ...mark, rect: rect_from_points(start, shift ? square_point(start, p) : p) };
    case "counter":
    case "text":
      return mark;
    default:
      return assert_never(mark);
  }
}

/** Whether a mark whose drawing drag just ended is too small to keep. */
export function is_too_small(mark: Mark): boolean {
  switch (mark.kind) {
    case "arrow":
    case "line":
      return Math.hypot(mark.to.x - mark.from.x, mark.to.y - mark.from.y) < MIN_MARK_SIZE;
    case "freehand":
      return mark.points.length < 2;
    case "rect":
    case "oval":
    case "highlight":
    case "conceal":
    case "spotlight":
      return mark.rect.width < MIN_MARK_SIZE || mark.rect.height < MIN_MARK_SIZE;
    case "counter":
    case "text":
      return false;
    default:
      return assert_never(mark);
  }
}

/** The mark with the style keys it takes replaced; the very same mark when it takes none of them. */
export function restyle_mark(mark: Mark, style: Partial<Style>): Mark {
  const change: Record<string, unknown> = {};
  const take = (key: keyof Style, field: string) => {
    if (style[key] !== undefined) change[field] = style[key];
  };
  switch (mark.kind) {
    case "arrow":
      take("arrowStyle", "arrowStyle");
      take("color", "color");
      take("size", "size");
      break;
    case "line":
      take("color", "color");
      take("dashed", "dashed");
      take("size", "size");
      break;
    case "rect":
    case "oval":
      take("color", "color");
      take("fill", "fill");
      take("size", "size");
      break;
    case "freehand":
    case "counter":
      take("color", "color");
      take("size", "size");
      break;
    case "highlight":
      take("highlightColor", "color");
      break;
    case "conceal":
      take("concealMode", "mode");
      break;
    case "text":
      take("color", "color");
      take("fontSize", "size");
      take("textStyle", "textStyle");
      break;
    case "spotlight":
      break;
    default:
      return assert_never(mark);
  }
  return Object.keys(change).length === 0 ? mark : ({ ...mark, ...change } as Mark);
}
