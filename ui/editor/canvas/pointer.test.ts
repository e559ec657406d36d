import { describe, expect, test } from "vitest";
import { new_doc } from "../model/doc";
import { editor_reducer, initial_editor_state } from "../model/reducer";
import type { EditorAction, EditorState, Mark, Point, Rect, Tool } from "../model/types";
import { TOOL_CURSORS } from "./constants";
import { client_to_image, pointer_down, pointer_move, pointer_up, to_image_point, type Drag, type ScreenBox } from "./pointer";

const box = (id: string, rect: Rect, fill: "outline" | "filled" = "outline"): Mark => ({
  id, kind: "rect", rect, color: "#e5383b", size: 2, fill,
});
const line = (id: string, from: Point, to: Point): Mark => ({ id, kind: "line", from, to, color: "#000000", size: 1, dashed: false });
const text = (id: string, origin: Point): Mark => ({ id, kind: "text", origin, text: "Hallo", color: "#000000", size: 20, textStyle: "plain" });

function state_with(marks: Mark[], patch: Partial<EditorState> = {}): EditorState {
  return { ...initial_editor_state({ ...new_doc(400, 300, 1), marks }), ...patch };
}
const apply = (state: EditorState, actions: readonly EditorAction[]) => actions.reduce(editor_reducer, state);
const kinds = (actions: readonly EditorAction[]) => actions.map((a) => a.type);
const press = (state: EditorState, p: Point, viewScale = 1, clickCount = 1, textBounds = new Map<string, Rect>()) =>
  pointer_down(state, p, { viewScale, textBounds, clickCount });

describe("pointer position in image pixels", () => {
  test.each<[string, ScreenBox, { width: number; height: number }, Rect, Point, Point]>([
    ["at zoom 1 from the crop's corner", { left: 10, top: 20, width: 100, height: 50 }, { width: 100, height: 50 }, { x: 0, y: 0, width: 100, height: 50 }, { x: 35, y: 30 }, { x: 25, y: 10 }],
    ["at zoom 0.5 in a cropped document", { left: 10, top: 20, width: 100, height: 50 }, { width: 200, height: 100 }, { x: 5, y: 7, width: 200, height: 100 }, { x: 60, y: 45 }, { x: 105, y: 57 }],
    ["outside the canvas, beyond the crop", { left: 0, top: 0, width: 50, height: 50 }, { width: 100, height: 100 }, { x: 0, y: 0, width: 100, height: 100 }, { x: -5, y: 80 }, { x: -10, y: 160 }],
  ])("%s", (_name, screen, bitmap, crop, client, expected) => {
    expect(client_to_image(client, screen, bitmap, crop)).toEqual(expected);
  });

  test("reads (0, 0) while there is no canvas element", () => {
    expect(to_image_point({ clientX: 40, clientY: 50 }, null, { x: 10, y: 10, width: 5, height: 5 })).toEqual({ x: 0, y: 0 });
  });
});

test.each<[Tool, string]>([
  ["select", "default"], ["text", "text"], ["arrow", "crosshair"], ["rect", "crosshair"], ["counter", "crosshair"], ["conceal", "crosshair"],
])("the tool %s shows the cursor %s", (tool, cursor) => {
  expect(TOOL_CURSORS[tool]).toBe(cursor);
});

describe("a press", () => {
  const frame = box("frame", { x: 100, y: 100, width: 100, height: 100 });
  const cover = box("cover", { x: 180, y: 180, width: 60, height: 60 }, "filled");

  test.each<[string, EditorState, Point, number, string[], Drag["kind"] | null, string | null]>([
    ["with the arrow tool on a mark takes that mark", state_with([frame], { tool: "arrow" }), { x: 101, y: 150 }, 1, ["select", "beginDrag"], "move", "frame"],
    ["on a handle of the selected mark resizes it, though another lies on top", state_with([frame, cover], { selectedId: "frame" }), { x: 204, y: 196 }, 1, ["beginDrag"], "resize", "frame"],
    ["on the same spot without a selection takes the mark on top", state_with([frame, cover]), { x: 204, y: 196 }, 1, ["select", "beginDrag"], "move", "cover"],
    ["with select on empty space starts a marquee and clears it", state_with([frame]), { x: 20, y: 20 }, 1, ["setSelection"], "marquee", null],
    ["inside an outline, away from its band, is empty space", state_with([frame]), { x: 150, y: 150 }, 1, ["setSelection"], "marquee", null],
    // at view scale 2: tolerance 3, handle reach 3.5 image pixels; the line's stroke adds 1
    ["at view scale 2 hits a line 4 pixels off", state_with([line("l", { x: 0, y: 50 }, { x: 300, y: 50 })]), { x: 150, y: 54 }, 2, ["select", "beginDrag"], "move", "l"],
    ["at view scale 2 misses a line 4.5 pixels off", state_with([line("l", { x: 0, y: 50 }, { x: 300, y: 50 })]), { x: 150, y: 54.5 }, 2, ["setSelection"], "marquee", null],
    ["at view scale 2 reaches a handle 3.5 pixels off", state_with([line("l", { x: 0, y: 50 }, { x: 300, y: 50 })], { selectedId: "l" }), { x: 303.5, y: 50 }, 2, ["beginDrag"], "resize", "l"],
    ["at view scale 0.5 hits a line 13 pixels off", state_with([line("l", { x: 0, y: 50 }, { x: 300, y: 50 })]), { x: 150, y: 63 }, 0.5, ["select", "beginDrag"], "move", "l"],
  ])("%s", (_name, state, p, viewScale, actions, dragKind, id) => {
    const outcome = press(state, p, viewScale);
    expect(kinds(outcome.actions)).toEqual(actions);
    expect(outcome.drag?.kind ?? null).toBe(dragKind);
    if (outcome.drag !== null && outcome.drag.kind !== "marquee") expect(outcome.drag.id).toBe(id);
  });

  test("on a handle starts the resize with the first handle in reach", () => {
    const tiny = box("t", { x: 10, y: 10, width: 4, height: 4 });
    const outcome = press(state_with([tiny], { selectedId: "t" }), { x: 12, y: 10 });
    expect(outcome.drag).toEqual({ kind: "resize", id: "t", handle: "nw" });
  });

  test("with a drawing tool previews a new mark and leaves nothing selected", () => {
    const state = state_with([frame], { tool: "oval", selectedId: "frame" });
    const outcome = press(state, { x: 20, y: 30 });
    expect(kinds(outcome.actions)).toEqual(["select", "beginDrag", "preview"]);
    const after = apply(state, outcome.actions);
    expect(after.selectedId).toBeNull();
    expect(after.doc.marks[1]).toMatchObject({ kind: "oval", rect: { x: 20, y: 30, width: 0, height: 0 } });
    expect(outcome.drag).toEqual({ kind: "create", id: after.doc.marks[1].id, start: { x: 20, y: 30 } });
  });

  test("with the counter tool places the next number, selects nothing and starts no drag", () => {
    const one: Mark = { id: "c1", kind: "counter", center: { x: 300, y: 250 }, color: "#000000", size: 4, value: 1 };
    const state = state_with([one], { tool: "counter", selectedId: "c1" });
    const outcome = press(state, { x: 20, y: 30 });
    expect(outcome.drag).toBeNull();
    const after = apply(state, outcome.actions);
    expect(after.doc.marks[1]).toMatchObject({ kind: "counter", value: 2, center: { x: 20, y: 30 } });
    expect(after.selectedId).toBeNull();
    expect(after.past).toHaveLength(1);
  });

  test("with the text tool places an empty text, selects it and starts editing it", () => {
    const state = state_with([], { tool: "text" });
    const outcome = press(state, { x: 20, y: 30 });
    expect(kinds(outcome.actions)).toEqual(["commit", "startEditing"]);
    const after = apply(state, outcome.actions);
    const id = after.doc.marks[0].id;
    expect(after.doc.marks[0]).toMatchObject({ kind: "text", text: "" });
    expect([after.selectedId, after.editingId, after.past.length]).toEqual([id, id, 1]);
    // Ending the box with nothing typed removes the text, the placing step stays.
    const done = editor_reducer(after, { type: "finishEditing", text: "  " });
    expect(done.doc.marks).toEqual([]);
    expect(editor_reducer(done, { type: "undo" }).doc.marks).toEqual([]);
  });

  test.each<[string, Partial<EditorState>, number, string[]]>([
    ["the first press on an unselected text selects it", {}, 1, ["select", "beginDrag"]],
    ["the second press of a double click opens it", {}, 2, ["startEditing"]],
    ["a press on the selected text opens it", { selectedId: "t" }, 1, ["startEditing"]],
  ])("%s", (_name, patch, clickCount, actions) => {
    const bounds = new Map([["t", { x: 50, y: 50, width: 80, height: 25 }]]);
    const outcome = press(state_with([text("t", { x: 50, y: 50 })], { tool: "rect", ...patch }), { x: 90, y: 60 }, 1, clickCount, bounds);
    expect(kinds(outcome.actions)).toEqual(actions);
  });
});

describe("a pointer move", () => {
  const frame = box("f", { x: 100, y: 100, width: 100, height: 100 });

  test.each<[string, Drag | null, Point, boolean, EditorAction[]]>([
    ["without a drag does nothing", null, { x: 5, y: 5 }, false, []],
    ["of a marquee sets its rectangle", { kind: "marquee", start: { x: 50, y: 40 } }, { x: 10, y: 60 }, true, [{ type: "setSelection", rect: { x: 10, y: 40, width: 40, height: 20 } }]],
  ])("%s", (_name, drag, p, shift, actions) => {
    expect(pointer_move(state_with([frame]), drag, p, shift).actions).toEqual(actions);
  });

  test.each<[string, Drag, boolean, Rect]>([
    ["while drawing a rectangle follows the pointer", { kind: "create", id: "f", start: { x: 100, y: 100 } }, false, { x: 100, y: 100, width: 50, height: 20 }],
    ["while drawing with Shift makes a square", { kind: "create", id: "f", start: { x: 100, y: 100 } }, true, { x: 100, y: 100, width: 50, height: 50 }],
    ["while resizing ignores Shift", { kind: "resize", id: "f", handle: "se" }, true, { x: 100, y: 100, width: 50, height: 20 }],
    ["while moving shifts by the step since the last move, ignoring Shift", { kind: "move", id: "f", last: { x: 140, y: 110 } }, true, { x: 110, y: 110, width: 100, height: 100 }],
  ])("%s", (_name, drag, shift, rect) => {
    const outcome = pointer_move(state_with([frame]), drag, { x: 150, y: 120 }, shift);
    const [action] = outcome.actions;
    expect(action.type === "preview" && action.doc.marks[0]).toMatchObject({ rect });
    if (drag.kind === "move") expect(outcome.drag).toEqual({ ...drag, last: { x: 150, y: 120 } });
  });

  test("while drawing a line with Shift snaps to 45 degrees", () => {
    const state = state_with([line("l", { x: 0, y: 0 }, { x: 0, y: 0 })]);
    const [action] = pointer_move(state, { kind: "create", id: "l", start: { x: 0, y: 0 } }, { x: 10, y: 1 }, true).actions;
    expect(action.type === "preview" && action.doc.marks[0]).toMatchObject({ to: { x: Math.hypot(10, 1), y: 0 } });
  });
});

describe("a release", () => {
  test.each<[string, Rect | null, string[]]>([
    ["drops a marquee of 2 x 40", { x: 0, y: 0, width: 2, height: 40 }, ["setSelection"]],
    ["drops a marquee of 40 x 2.5", { x: 0, y: 0, width: 40, height: 2.5 }, ["setSelection"]],
    ["keeps a marquee of 3 x 3", { x: 0, y: 0, width: 3, height: 3 }, []],
    ["without a marquee does nothing", null, []],
  ])("%s", (_name, selection, actions) => {
    const state = state_with([], { selection });
    expect(kinds(pointer_up(state, { kind: "marquee", start: { x: 0, y: 0 } }))).toEqual(actions);
    expect(kinds(pointer_up(state, null))).toEqual(actions);
  });

  test.each<[string, Mark[], string[], number]>([
    ["keeps and selects a mark large enough", [box("n", { x: 0, y: 0, width: 3, height: 3 })], ["select", "endDrag"], 1],
    ["discards a mark too small", [box("n", { x: 0, y: 0, width: 3, height: 2 })], ["preview", "endDrag"], 0],
    ["of a mark that is gone previews the document without it", [], ["preview", "endDrag"], 0],
  ])("of a drawing drag %s", (_name, marks, actions, left) => {
    const state = state_with(marks);
    const result = pointer_up(state, { kind: "create", id: "n", start: { x: 0, y: 0 } });
    expect(kinds(result)).toEqual(actions);
    expect(apply(state, result).doc.marks).toHaveLength(left);
  });
});

describe("whole gestures through the reducer", () => {
  function gesture(state: EditorState, points: Point[], viewScale = 1): EditorState {
    const down = pointer_down(state, points[0], { viewScale, textBounds: new Map(), clickCount: 1 });
    let s = apply(state, down.actions);
    let drag = down.drag;
    for (const p of points.slice(1)) {
      const moved = pointer_move(s, drag, p, false);
      s = apply(s, moved.actions);
      drag = moved.drag;
    }
    return apply(s, pointer_up(s, drag));
  }
  const frame = box("f", { x: 100, y: 100, width: 100, height: 100 });

  test("a click on a mark selects it and records no step", () => {
    const after = gesture(state_with([frame]), [{ x: 100, y: 150 }]);
    expect([after.selectedId, after.past.length]).toEqual(["f", 0]);
  });

  test("a move is one step, whose undo restores the mark", () => {
    const before = state_with([frame]);
    const after = gesture(before, [{ x: 100, y: 150 }, { x: 110, y: 150 }, { x: 130, y: 170 }]);
    expect(after.doc.marks[0]).toMatchObject({ rect: { x: 130, y: 120 } });
    expect(after.past).toHaveLength(1);
    expect(editor_reducer(after, { type: "undo" }).doc).toBe(before.doc);
  });

  test("a click with the rectangle tool adds nothing but records a step that changes nothing", () => {
    const after = gesture(state_with([frame], { tool: "rect" }), [{ x: 20, y: 20 }]);
    expect(after.doc.marks).toEqual([frame]);
    expect(after.past).toHaveLength(1);
    expect(editor_reducer(after, { type: "undo" }).doc.marks).toEqual([frame]);
  });

  test("a drag outside the crop draws beyond it", () => {
    const after = gesture(state_with([], { tool: "rect" }), [{ x: 380, y: 280 }, { x: 450, y: 330 }]);
    expect(after.doc.marks[0]).toMatchObject({ rect: { x: 380, y: 280, width: 70, height: 50 } });
    expect(after.selectedId).toBe(after.doc.marks[0].id);
  });
});
