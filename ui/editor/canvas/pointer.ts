// What the canvas does with the pointer: pure functions from the current state and a pointer
// position to the reducer actions to dispatch and the drag that follows.
import { hit_test_mark, mark_handles, move_mark, rect_from_points, resize_mark } from "../model/geometry";
import { create_mark, drag_update, is_too_small } from "../model/creation";
import { update_mark } from "../model/doc";
import { assert_never } from "../../shell/run_logged";
import {
  MIN_MARK_SIZE,
  type Doc,
  type EditorAction,
  type EditorState,
  type Handle,
  type Mark,
  type Point,
  type Rect,
} from "../model/types";
import { HANDLE_RADIUS, HIT_TOLERANCE } from "./constants";

export type Drag =
  | { readonly kind: "marquee"; readonly start: Point }
  | { readonly kind: "create"; readonly id: string; readonly start: Point }
  | { readonly kind: "move"; readonly id: string; readonly last: Point }
  | { readonly kind: "resize"; readonly id: string; readonly handle: Handle };

export type DragKind = Drag["kind"];

export interface PointerOutcome {
  readonly actions: readonly EditorAction[];
  readonly drag: Drag | null;
}

/** Where the canvas element lies on screen, in CSS pixels. */
export interface ScreenBox {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

/** Client coordinates to image pixels of the whole image, through the canvas's bitmap size. */
export function client_to_image(
  client: Point,
  box: ScreenBox,
  bitmap: { readonly width: number; readonly height: number },
  crop: Rect,
): Point {
  const sx = box.width > 0 ? bitmap.width / box.width : 0;
  const sy = box.height > 0 ? bitmap.height / box.height : 0;
  return { x: crop.x + (client.x - box.left) * sx, y: crop.y + (client.y - box.top) * sy };
}

/** The pointer's position in image pixels; (0, 0) while there is no canvas element. */
export function to_image_point(
  event: { readonly clientX: number; readonly clientY: number },
  canvas: HTMLCanvasElement | null,
  crop: Rect,
): Point {
  if (canvas === null) return { x: 0, y: 0 };
  return client_to_image({ x: event.clientX, y: event.clientY }, canvas.getBoundingClientRect(), canvas, crop);
}

/**
 * Whether the pointer of a leave event is still over the canvas. WebKitGTK ends a captured drag
 * with a leave and a new enter at the release point; only a leave to somewhere else is one.
 */
export function still_over(canvas: Element, event: { readonly clientX: number; readonly clientY: number }): boolean {
  return canvas.ownerDocument.elementFromPoint(event.clientX, event.clientY) === canvas;
}

export interface PressContext {
  readonly viewScale: number;
  /** Bounds of text marks as last painted. */
  readonly textBounds: ReadonlyMap<string, Rect>;
  /** 2 or more for the second press of a multiple click. */
  readonly clickCount: number;
}

const withMark = (doc: Doc, mark: Mark): Doc => ({ ...doc, marks: [...doc.marks, mark] });
const withoutMark = (doc: Doc, id: string): Doc => ({ ...doc, marks: doc.marks.filter((m) => m.id !== id) });

function topmost_hit(state: EditorState, p: Point, ctx: PressContext): Mark | undefined {
  const tolerance = HIT_TOLERANCE / ctx.viewScale;
  const boundsOf = (id: string) => ctx.textBounds.get(id);
  const marks = state.doc.marks;
  for (let i = marks.length - 1; i >= 0; i--) {
    if (hit_test_mark(marks[i], p, tolerance, boundsOf, state.doc.scale)) return marks[i];
  }
  return undefined;
}

/** The first handle of the selected mark within reach of p. */
function handle_at(state: EditorState, p: Point, viewScale: number): { id: string; handle: Handle } | undefined {
  const selected = state.doc.marks.find((m) => m.id === state.selectedId);
  if (selected === undefined) return undefined;
  const radius = HANDLE_RADIUS / viewScale;
  const handle = mark_handles(selected).find((h) => Math.hypot(h.position.x - p.x, h.position.y - p.y) <= radius);
  return handle && { id: selected.id, handle: handle.name };
}

/** A press of the primary button at p. */
export function pointer_down(state: EditorState, p: Point, ctx: PressContext): PointerOutcome {
  const grip = handle_at(state, p, ctx.viewScale);
  if (grip !== undefined) return { actions: [{ type: "beginDrag" }], drag: { kind: "resize", ...grip } };
  const hit = topmost_hit(state, p, ctx);
  if (hit !== undefined) {
    if (hit.kind === "text" && (ctx.clickCount >= 2 || state.selectedId === hit.id)) {
      return { actions: [{ type: "startEditing", id: hit.id }], drag: null };
    }
    return {
      actions: [{ type: "select", id: hit.id }, { type: "beginDrag" }],
      drag: { kind: "move", id: hit.id, last: p },
    };
  }
  if (state.tool === "select") {
    return { actions: [{ type: "setSelection", rect: null }], drag: { kind: "marquee", start: p } };
  }
  const mark = create_mark(state, p);
  if (mark === null) return { actions: [], drag: null };
  const doc = withMark(state.doc, mark);
  if (mark.kind === "counter") return { actions: [{ type: "commit", doc, selectedId: null }], drag: null };
  if (mark.kind === "text") {
    return {
      actions: [
        { type: "commit", doc, selectedId: mark.id },
        { type: "startEditing", id: mark.id },
      ],
      drag: null,
    };
  }
  return {
    actions: [{ type: "select", id: null }, { type: "beginDrag" }, { type: "preview", doc }],
    drag: { kind: "create", id: mark.id, start: p },
  };
}

/** A pointer move to p; shift is whether Shift is held. */
export function pointer_move(state: EditorState, drag: Drag | null, p: Point, shift: boolean): PointerOutcome {
  if (drag === null) return { actions: [], drag };
  const preview = (id: string, change: (mark: Mark) => Mark): EditorAction => ({
    type: "preview",
    doc: update_mark(state.doc, id, change),
  });
  switch (drag.kind) {
    case "marquee":
      return { actions: [{ type: "setSelection", rect: rect_from_points(drag.start, p) }], drag };
    case "create":
      return { actions: [preview(drag.id, (mark) => drag_update(mark, drag.start, p, shift))], drag };
    case "move": {
      const dx = p.x - drag.last.x;
      const dy = p.y - drag.last.y;
      return { actions: [preview(drag.id, (mark) => move_mark(mark, dx, dy))], drag: { ...drag, last: p } };
    }
    case "resize":
      return { actions: [preview(drag.id, (mark) => resize_mark(mark, drag.handle, p))], drag };
    default:
      return assert_never(drag);
  }
}

/** The release (or cancel) that ends the drag under way. */
export function pointer_up(state: EditorState, drag: Drag | null): readonly EditorAction[] {
  if (drag === null || drag.kind === "marquee") {
    const s = state.selection;
    return s !== null && (s.width < MIN_MARK_SIZE || s.height < MIN_MARK_SIZE)
      ? [{ type: "setSelection", rect: null }]
      : [];
  }
  switch (drag.kind) {
    case "create": {
      const mark = state.doc.marks.find((m) => m.id === drag.id);
      const first: EditorAction =
        mark === undefined || is_too_small(mark)
          ? { type: "preview", doc: withoutMark(state.doc, drag.id) }
          : { type: "select", id: drag.id };
      return [first, { type: "endDrag" }];
    }
    case "move":
    case "resize":
      return [{ type: "endDrag" }];
    default:
      return assert_never(drag);
  }
}
