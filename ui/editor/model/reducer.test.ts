import { describe, expect, test, vi } from "vitest";
import {
  DEFAULT_STYLE,
  create_mark,
  drag_update,
  editor_reducer,
  initial_editor_state,
  is_too_small,
  new_doc,
  new_mark_id,
  next_counter_value,
  type Doc,
  type EditorAction,
  type EditorState,
  type Mark,
  type Tool,
} from "./index";

const counterMark = (id: string, value: number): Mark => ({
  id, kind: "counter", center: { x: 10 * value, y: 10 }, color: "#e5383b", size: 4, value,
});
const rectMark: Mark = { id: "r1", kind: "rect", rect: { x: 10, y: 10, width: 20, height: 20 }, color: "#e5383b", size: 4, fill: "outline" };
const textMark = (id: string, text: string): Mark => ({
  id, kind: "text", origin: { x: 5, y: 5 }, text, color: "#e5383b", size: 20, textStyle: "plain",
});

function stateWith(marks: Mark[], patch: Partial<EditorState> = {}): EditorState {
  return { ...initial_editor_state({ ...new_doc(200, 100, 1), marks }), ...patch };
}

function run(state: EditorState, ...actions: EditorAction[]): EditorState {
  return actions.reduce(editor_reducer, state);
}

describe("new documents and states", () => {
  test("a new state starts empty with the default style", () => {
    const doc = new_doc(1920, 1080, 1.5);
    expect(doc).toEqual({ width: 1920, height: 1080, scale: 1.5, crop: { x: 0, y: 0, width: 1920, height: 1080 }, marks: [] });
    const state = initial_editor_state(doc);
    expect(state).toMatchObject({ doc, past: [], future: [], dragBase: null, editingId: null, selectedId: null, selection: null, tool: "select" });
    expect(state.style).toEqual(DEFAULT_STYLE);
  });

  test("mark ids are the time and a page-wide counter in base 36, never repeating", () => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    try {
      const a = new_mark_id();
      const b = new_mark_id();
      expect(a).toMatch(/^sloyw3v28[0-9a-z]+$/);
      expect(parseInt(b.slice(9), 36)).toBe(parseInt(a.slice(9), 36) + 1);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe("creation and discard", () => {
  const p = { x: 10, y: 20 };
  test.each<[Tool, Partial<Mark>]>([
    ["arrow", { kind: "arrow", from: p, to: p, color: "#e5383b", size: 4, arrowStyle: "solid" }],
    ["line", { kind: "line", from: p, to: p, dashed: false }],
    ["oval", { kind: "oval", rect: { x: 10, y: 20, width: 0, height: 0 }, fill: "outline" }],
    ["freehand", { kind: "freehand", points: [p] }],
    ["highlight", { kind: "highlight", color: "#ffe74c" }],
    ["conceal", { kind: "conceal", mode: "pixelate" }],
    ["spotlight", { kind: "spotlight" }],
    ["counter", { kind: "counter", center: p, value: 4 }],
    ["text", { kind: "text", origin: p, text: "", size: 20, textStyle: "plain" }],
  ])("the %s tool makes a mark in the current style", (tool, expected) => {
    const state = stateWith([counterMark("a", 1), counterMark("b", 3)], { tool });
    expect(create_mark(state, p)).toMatchObject(expected);
  });

  test("the select tool makes no mark", () => {
    expect(create_mark(stateWith([]), { x: 1, y: 1 })).toBeNull();
  });

  test.each<[string, Mark, boolean]>([
    ["line 2.9 long", { id: "l", kind: "line", from: { x: 0, y: 0 }, to: { x: 2.9, y: 0 }, color: "#111111", size: 4, dashed: false }, true],
    ["arrow 3 long", { id: "a", kind: "arrow", from: { x: 0, y: 0 }, to: { x: 0, y: 3 }, color: "#111111", size: 4, arrowStyle: "open" }, false],
    ["freehand of one point", { id: "f", kind: "freehand", points: [{ x: 0, y: 0 }], color: "#111111", size: 4 }, true],
    ["freehand of two points", { id: "f", kind: "freehand", points: [{ x: 0, y: 0 }, { x: 0, y: 0 }], color: "#111111", size: 4 }, false],
    ["spotlight 100 x 2.5", { id: "s", kind: "spotlight", rect: { x: 0, y: 0, width: 100, height: 2.5 } }, true],
    ["conceal 3 x 3", { id: "c", kind: "conceal", rect: { x: 0, y: 0, width: 3, height: 3 }, mode: "blur" }, false],
    ["counter", counterMark("c", 1), false],
    ["empty text", textMark("t", ""), false],
  ])("is_too_small: %s", (_name, mark, small) => {
    expect(is_too_small(mark)).toBe(small);
  });

  test("dragging with and without Shift", () => {
    const start = { x: 10, y: 10 };
    const rect = create_mark(stateWith([], { tool: "rect" }), start)!;
    expect(drag_update(rect, start, { x: 4, y: 30 }, false)).toMatchObject({ rect: { x: 4, y: 10, width: 6, height: 20 } });
    expect(drag_update(rect, start, { x: 4, y: 30 }, true)).toMatchObject({ rect: { x: -10, y: 10, width: 20, height: 20 } });
    const line = create_mark(stateWith([], { tool: "line" }), start)!;
    const snapped = drag_update(line, start, { x: 30, y: 12 }, true);
    expect(snapped.kind === "line" && snapped.to.y).toBeCloseTo(10, 9);
    const free = create_mark(stateWith([], { tool: "freehand" }), start)!;
    expect(drag_update(free, start, { x: 12, y: 12 }, true)).toMatchObject({ points: [start, { x: 12, y: 12 }] });
    const counter = counterMark("c", 1);
    expect(drag_update(counter, start, { x: 50, y: 50 }, false)).toBe(counter);
  });

  test("counter numbers freed below the largest are not reused", () => {
    const three = [counterMark("a", 1), counterMark("b", 2), counterMark("c", 3)];
    const withoutTwo = run(stateWith(three, { selectedId: "b" }), { type: "deleteSelected" });
    expect(next_counter_value(withoutTwo.doc)).toBe(4);
    const withoutThree = run(stateWith(three, { selectedId: "c" }), { type: "deleteSelected" });
    expect(next_counter_value(withoutThree.doc)).toBe(3);
    expect(next_counter_value(new_doc(1, 1, 1))).toBe(1);
  });
});

describe("history", () => {
  const commitN = (state: EditorState, n: number) => {
    for (let i = 0; i < n; i++) state = editor_reducer(state, { type: "commit", doc: { ...state.doc, marks: [counterMark(`m${i}`, i + 1)] }, selectedId: null });
    return state;
  };

  test("past keeps the last 100 documents; a recorded change after undo empties future", () => {
    const start = stateWith([]);
    let state = commitN(start, 101);
    expect(state.past.length).toBe(100);
    expect(state.past).not.toContain(start.doc);
    state = run(state, { type: "undo" }, { type: "undo" });
    expect(state.future.length).toBe(2);
    state = commitN(state, 1);
    expect(state.future).toEqual([]);
  });

  test("undo and redo at the ends of their lists return the same state", () => {
    const state = stateWith([rectMark], { selectedId: "r1" });
    expect(editor_reducer(state, { type: "undo" })).toBe(state);
    expect(editor_reducer(state, { type: "redo" })).toBe(state);
  });

  test("undo and redo move one document and clear editing and selection, keeping the rest", () => {
    const base = stateWith([]);
    const committed = run(base, { type: "commit", doc: { ...base.doc, marks: [rectMark] }, selectedId: "r1" });
    const withMarquee = { ...committed, selection: { x: 1, y: 1, width: 5, height: 5 }, tool: "arrow" as const };
    const undone = run(withMarquee, { type: "startEditing", id: "r1" }, { type: "undo" });
    expect(undone.doc).toBe(base.doc);
    expect(undone).toMatchObject({ editingId: null, selectedId: null, tool: "arrow", future: [committed.doc] });
    expect(undone.selection).toEqual({ x: 1, y: 1, width: 5, height: 5 });
    const redone = run(undone, { type: "redo" });
    expect(redone.doc).toBe(committed.doc);
    expect(redone.past).toEqual([base.doc]);
  });

  test("a drag records one step from its base, whatever the previews were", () => {
    const state = stateWith([rectMark]);
    const moved = (dx: number): Doc => ({ ...state.doc, marks: [{ ...rectMark, rect: { ...rectMark.rect, x: 10 + dx } }] });
    const dragged = run(state, { type: "beginDrag" }, { type: "preview", doc: moved(1) }, { type: "preview", doc: moved(5) }, { type: "endDrag" });
    expect(dragged.past).toEqual([state.doc]);
    expect(dragged.past[0]).toBe(state.doc);
    expect(dragged.dragBase).toBeNull();
    const undone = run(dragged, { type: "undo" });
    expect(undone.doc).toBe(state.doc);
    expect(run(undone, { type: "redo" }).doc).toBe(dragged.doc);
  });

  test("a drag without previews records nothing and the preview itself is never recorded", () => {
    const state = stateWith([rectMark]);
    const still = run(state, { type: "beginDrag" }, { type: "endDrag" });
    expect(still.past).toEqual([]);
    expect(still.dragBase).toBeNull();
    const previewOnly = run(state, { type: "preview", doc: new_doc(1, 1, 1) });
    expect(previewOnly.past).toEqual([]);
    expect(run(previewOnly, { type: "endDrag" }).past).toEqual([]);
  });
});

describe("actions on the selected mark", () => {
  test("nudge moves only the selected mark and shares the others", () => {
    const other = counterMark("c", 1);
    const state = stateWith([other, rectMark], { selectedId: "r1" });
    const next = run(state, { type: "nudge", dx: 1, dy: -1 });
    expect(next.doc.marks[0]).toBe(other);
    expect(next.doc.marks[1]).toMatchObject({ rect: { x: 11, y: 9, width: 20, height: 20 } });
    expect(next.past).toEqual([state.doc]);
    expect(run(stateWith([rectMark]), { type: "nudge", dx: 1, dy: 1 }).past).toEqual([]);
  });

  test("duplicating twice gives two fresh selected copies on top, also with a full history", () => {
    let state = stateWith([rectMark, counterMark("c", 1)], { selectedId: "r1" });
    state = { ...state, past: Array.from({ length: 100 }, () => state.doc) };
    const once = run(state, { type: "duplicateSelected", offset: 10 });
    const twice = run({ ...once, selectedId: "r1" }, { type: "duplicateSelected", offset: 10 });
    const [, , first, second] = twice.doc.marks;
    expect(new Set([rectMark.id, first.id, second.id]).size).toBe(3);
    expect(first).toMatchObject({ kind: "rect", rect: { x: 20, y: 20, width: 20, height: 20 } });
    expect(twice.selectedId).toBe(second.id);
    expect(twice.past.length).toBe(100);
    expect(run(stateWith([rectMark], { selectedId: "gone" }), { type: "duplicateSelected", offset: 10 }).past).toEqual([]);
  });

  test("deleting records a step and clears editing and selection", () => {
    const state = stateWith([rectMark], { selectedId: "r1", editingId: "r1" });
    const next = run(state, { type: "deleteSelected" });
    expect(next.doc.marks).toEqual([]);
    expect(next).toMatchObject({ editingId: null, selectedId: null, past: [state.doc] });
    expect(run(stateWith([rectMark]), { type: "deleteSelected" }).past).toEqual([]);
  });

  test.each<[string, Mark, EditorAction, Partial<Mark>]>([
    ["colour of a rect", rectMark, { type: "setStyle", style: { color: "#3a86ff" } }, { color: "#3a86ff" }],
    ["colour of a highlight stays", { id: "h", kind: "highlight", rect: rectMark.kind === "rect" ? rectMark.rect : { x: 0, y: 0, width: 0, height: 0 }, color: "#ffe74c" }, { type: "setStyle", style: { color: "#3a86ff" } }, { color: "#ffe74c" }],
    ["highlightColor of a highlight", { id: "h", kind: "highlight", rect: { x: 0, y: 0, width: 9, height: 9 }, color: "#ffe74c" }, { type: "setStyle", style: { highlightColor: "#2a9d8f" } }, { color: "#2a9d8f" }],
    ["concealMode of a conceal", { id: "c", kind: "conceal", rect: { x: 0, y: 0, width: 9, height: 9 }, mode: "pixelate" }, { type: "setStyle", style: { concealMode: "blur" } }, { mode: "blur" }],
    ["fontSize of a text", textMark("t", "a"), { type: "setStyle", style: { fontSize: 32, size: 9 } }, { size: 32 }],
    ["anything of a spotlight", { id: "s", kind: "spotlight", rect: { x: 0, y: 0, width: 9, height: 9 } }, { type: "setStyle", style: { color: "#111111", size: 9 } }, {}],
  ])("a style change with the mark selected is recorded: %s", (_name, mark, action, expected) => {
    const state = stateWith([mark], { selectedId: mark.id });
    const next = run(state, action);
    expect(next.past).toEqual([state.doc]);
    expect(next.doc.marks[0]).toMatchObject(expected);
    expect(next.style).toEqual({ ...DEFAULT_STYLE, ...(action.type === "setStyle" ? action.style : {}) });
  });

  test("a style change without a selected mark only changes the style", () => {
    const state = stateWith([rectMark]);
    const next = run(state, { type: "setStyle", style: { size: 8 } });
    expect(next.doc).toBe(state.doc);
    expect(next.past).toEqual([]);
    expect(next.style.size).toBe(8);
  });
});

describe("crop", () => {
  test.each<[string, { x: number; y: number; width: number; height: number }, unknown]>([
    ["a marquee inside the crop snaps outward", { x: 10.4, y: 5.5, width: 39.8, height: 20 }, { x: 10, y: 5, width: 41, height: 21 }],
    ["a marquee reaching out is cut to the crop", { x: 150.5, y: -20, width: 100, height: 50 }, { x: 150, y: 0, width: 50, height: 30 }],
    ["a marquee wholly outside records nothing", { x: 300.5, y: 10.5, width: 20, height: 20 }, null],
    ["a marquee touching the crop's edge records nothing", { x: 200, y: 10, width: 20, height: 20 }, null],
  ])("%s", (_name, selection, crop) => {
    const state = stateWith([rectMark], { selection });
    const next = run(state, { type: "crop" });
    expect(next.selection).toBeNull();
    if (crop === null) {
      expect(next.doc).toBe(state.doc);
      expect(next.past).toEqual([]);
    } else {
      expect(next.doc.crop).toEqual(crop);
      expect(next.doc.marks).toBe(state.doc.marks);
      expect(next.past).toEqual([state.doc]);
    }
  });

  test("a second crop stays within the first and undo brings the first back", () => {
    const first = run(stateWith([], { selection: { x: 100, y: 50, width: 100, height: 50 } }), { type: "crop" });
    const second = run({ ...first, selection: { x: 50, y: 60, width: 100, height: 10 } }, { type: "crop" });
    expect(second.doc.crop).toEqual({ x: 100, y: 60, width: 50, height: 10 });
    expect(run(second, { type: "undo" }).doc.crop).toEqual({ x: 100, y: 50, width: 100, height: 50 });
    expect(run(stateWith([]), { type: "crop" }).past).toEqual([]);
  });
});

describe("tools, selection and text editing", () => {
  test("changing the tool drops empty texts without a step and clears editing and selection", () => {
    const keep = textMark("full", "Hallo");
    const state = stateWith([textMark("empty", ""), keep, rectMark], { selectedId: "r1", editingId: "empty" });
    const next = run(state, { type: "setTool", tool: "arrow" });
    expect(next.doc.marks).toEqual([keep, rectMark]);
    expect(next.doc.marks[0]).toBe(keep);
    expect(next).toMatchObject({ tool: "arrow", past: [], editingId: null, selectedId: null, selection: null });
    const plain = stateWith([rectMark]);
    expect(run(plain, { type: "setTool", tool: "line" }).doc).toBe(plain.doc);
  });

  test("selecting a mark and setting a marquee exclude each other", () => {
    const marquee = { x: 1, y: 2, width: 3, height: 4 };
    const withMarquee = run(stateWith([rectMark], { selectedId: "r1" }), { type: "setSelection", rect: marquee });
    expect(withMarquee).toMatchObject({ selectedId: null, selection: marquee });
    expect(run(withMarquee, { type: "select", id: "r1" })).toMatchObject({ selectedId: "r1", selection: null });
  });

  test.each<[string, string, string | null, string | null]>([
    ["trailing spaces and line breaks go, leading ones stay", "  Hallo \n\u00a0\u3000\n", "  Hallo", "t"],
    ["inner line breaks stay", "a\nb\n", "a\nb", "t"],
    ["spaces only remove the mark", " \n\t ", null, null],
  ])("finishing an edit: %s", (_name, typed, stored, selected) => {
    const state = stateWith([textMark("t", "")], { past: [new_doc(1, 1, 1)] });
    const next = run(state, { type: "startEditing", id: "t" }, { type: "finishEditing", text: typed });
    expect(next.editingId).toBeNull();
    expect(next.selectedId).toBe(selected);
    expect(next.past).toBe(state.past);
    expect(next.doc.marks).toEqual(stored === null ? [] : [textMark("t", stored)]);
  });

  test("finishing without an edit under way only clears editingId", () => {
    const state = stateWith([textMark("t", "a")], { selectedId: "t" });
    expect(run(state, { type: "finishEditing", text: "" })).toEqual({ ...state, editingId: null });
    const gone = run({ ...state, editingId: "missing" }, { type: "finishEditing", text: "x" });
    expect(gone).toMatchObject({ editingId: null, selectedId: "t", doc: state.doc });
  });

  test("undo after typing a new text removes the mark, redo brings it back with its text", () => {
    const state = stateWith([]);
    const placed = textMark("t", "");
    const typed = run(
      state,
      { type: "commit", doc: { ...state.doc, marks: [placed] }, selectedId: "t" },
      { type: "startEditing", id: "t" },
      { type: "finishEditing", text: "Hallo" },
    );
    const undone = run(typed, { type: "undo" });
    expect(undone.doc.marks).toEqual([]);
    expect(run(undone, { type: "redo" }).doc.marks).toEqual([textMark("t", "Hallo")]);
  });

  test("an unknown action raises the unexpected-case error", () => {
    expect(() => editor_reducer(stateWith([]), { type: "explode" } as unknown as EditorAction)).toThrow('Unerwarteter Fall: {"type":"explode"}');
  });
});
