// The editor's single state machine. Every change returns new records and shares what did not change,
// so that the end of a drag can tell by identity whether the document was replaced.
import { update_mark } from "./doc";
import { restyle_mark, new_mark_id } from "./creation";
import { intersect_rects, move_mark, snap_rect_outward } from "./geometry";
import { assert_never } from "../../shell/run_logged";
import {
  DEFAULT_STYLE,
  HISTORY_LIMIT,
  type Doc,
  type EditorAction,
  type EditorState,
  type Mark,
} from "./types";

export function initial_editor_state(doc: Doc): EditorState {
  return {
    doc,
    past: [],
    future: [],
    dragBase: null,
    editingId: null,
    selectedId: null,
    selection: null,
    style: DEFAULT_STYLE,
    tool: "select",
  };
}

/** Records `doc` as one step of the undo history. */
export function commit_doc(state: EditorState, doc: Doc): EditorState {
  const past = [...state.past, state.doc];
  return {
    ...state,
    doc,
    past: past.length > HISTORY_LIMIT ? past.slice(past.length - HISTORY_LIMIT) : past,
    future: [],
  };
}

function find_mark(doc: Doc, id: string | null): Mark | undefined {
  return id === null ? undefined : doc.marks.find((mark) => mark.id === id);
}

function without_marks(doc: Doc, keep: (mark: Mark) => boolean): Doc {
  const marks = doc.marks.filter(keep);
  return marks.length === doc.marks.length ? doc : { ...doc, marks };
}

const WHITE_SPACE = /^\p{White_Space}$/u;

function trim_end_white_space(text: string): string {
  let end = text.length;
  while (end > 0 && WHITE_SPACE.test(text[end - 1])) end--;
  return text.slice(0, end);
}

export function editor_reducer(state: EditorState, action: EditorAction): EditorState {
  switch (action.type) {
    case "setTool":
      return {
        ...state,
        tool: action.tool,
        doc: without_marks(state.doc, (mark) => mark.kind !== "text" || mark.text !== ""),
        editingId: null,
        selectedId: null,
        selection: null,
      };
    case "setStyle": {
      const next = { ...state, style: { ...state.style, ...action.style } };
      const selected = find_mark(state.doc, state.selectedId);
      if (selected === undefined) return next;
      return commit_doc(next, update_mark(state.doc, selected.id, (mark) => restyle_mark(mark, action.style)));
    }
    case "commit":
      return { ...commit_doc(state, action.doc), selectedId: action.selectedId };
    case "beginDrag":
      return { ...state, dragBase: state.doc };
    case "preview":
      return { ...state, doc: action.doc };
    case "endDrag":
      if (state.dragBase !== null && state.doc !== state.dragBase) {
        return { ...commit_doc({ ...state, doc: state.dragBase }, state.doc), dragBase: null };
      }
      return state.dragBase === null ? state : { ...state, dragBase: null };
    case "undo": {
      if (state.past.length === 0) return state;
      return {
        ...state,
        doc: state.past[state.past.length - 1],
        past: state.past.slice(0, -1),
        future: [state.doc, ...state.future],
        editingId: null,
        selectedId: null,
      };
    }
    case "redo": {
      if (state.future.length === 0) return state;
      return {
        ...state,
        doc: state.future[0],
        past: [...state.past, state.doc],
        future: state.future.slice(1),
        editingId: null,
        selectedId: null,
      };
    }
    case "select":
      return { ...state, selectedId: action.id, selection: null };
    case "setSelection":
      return { ...state, selection: action.rect, selectedId: null };
    case "crop": {
      if (state.selection === null) return state;
      const cleared = { ...state, selection: null };
      const overlap = intersect_rects(state.selection, state.doc.crop);
      // A marquee beside the crop overlaps nothing; snapping its empty overlap outward would
      // otherwise make a one-pixel crop outside the visible part.
      if (overlap.width <= 0 || overlap.height <= 0) return cleared;
      const region = snap_rect_outward(overlap);
      if (region.width < 1 || region.height < 1) return cleared;
      return commit_doc(cleared, { ...state.doc, crop: region });
    }
    case "deleteSelected": {
      if (find_mark(state.doc, state.selectedId) === undefined) return state;
      const doc = without_marks(state.doc, (mark) => mark.id !== state.selectedId);
      return { ...commit_doc(state, doc), editingId: null, selectedId: null };
    }
    case "duplicateSelected": {
      const mark = find_mark(state.doc, state.selectedId);
      if (mark === undefined) return state;
      const copy = { ...move_mark(mark, action.offset, action.offset), id: new_mark_id() };
      const doc = { ...state.doc, marks: [...state.doc.marks, copy] };
      return { ...commit_doc(state, doc), selectedId: copy.id };
    }
    case "nudge": {
      const selected = find_mark(state.doc, state.selectedId);
      if (selected === undefined) return state;
      return commit_doc(state, update_mark(state.doc, selected.id, (mark) => move_mark(mark, action.dx, action.dy)));
    }
    case "startEditing":
      return { ...state, editingId: action.id, selectedId: action.id };
    case "finishEditing": {
      const edited = find_mark(state.doc, state.editingId);
      if (edited === undefined) return { ...state, editingId: null };
      const id = edited.id;
      const text = trim_end_white_space(action.text);
      if (text === "") {
        const doc = without_marks(state.doc, (mark) => mark.id !== id);
        return { ...state, doc, editingId: null, selectedId: null };
      }
      const doc = update_mark(state.doc, id, (mark) =>
        mark.kind === "text" && mark.text !== text ? { ...mark, text } : mark,
      );
      return { ...state, doc, editingId: null, selectedId: id };
    }
    default:
      return assert_never(action);
  }
}
