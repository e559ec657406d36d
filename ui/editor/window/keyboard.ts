// What a key press means in the editor view.
import type { EditorAction, EditorState } from "../model/types";
import type { EditorCommand } from "./commands";
import { tool_for_key } from "./tools";

/** Ctrl with the key text: "⇧" when Shift is held, then the produced character in lower case. */
export const KEY_MAP: Readonly<Record<string, EditorCommand>> = {
  z: "undo",
  "⇧z": "redo",
  y: "redo",
  s: "save",
  "⇧s": "save-as",
  "⇧c": "copy-image",
  p: "pin",
  "⇧t": "ocr",
  d: "duplicate",
  "=": "zoom-in",
  "+": "zoom-in",
  "-": "zoom-out",
  "0": "zoom-actual",
  "1": "zoom-fit",
  o: "open-file",
  "⇧v": "load-clipboard",
  ",": "settings",
  w: "close",
};

const ARROWS: Readonly<Record<string, [number, number]>> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

export interface KeyInput {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
  readonly metaKey: boolean;
  /** The event comes from a text area. */
  readonly fromTextArea: boolean;
}

export type KeyOutcome =
  | { readonly kind: "command"; readonly id: EditorCommand }
  | { readonly kind: "escape-close" }
  | { readonly kind: "copy-color" }
  | { readonly kind: "dispatch"; readonly action: EditorAction; readonly prevent: boolean };

export function key_text(key: string, shift: boolean): string {
  return (shift ? "⇧" : "") + key.toLowerCase();
}

/** Null leaves the key its default action. Commands, Escape and Tab always prevent it. */
export function key_outcome(input: KeyInput, state: EditorState): KeyOutcome | null {
  if (state.editingId !== null || input.fromTextArea) return null;
  if (input.ctrlKey) {
    const id = KEY_MAP[key_text(input.key, input.shiftKey)];
    if (id !== undefined) return { kind: "command", id };
  }
  const arrow = Object.hasOwn(ARROWS, input.key) ? ARROWS[input.key] : undefined;
  if (arrow && state.selectedId !== null) {
    const step = (input.shiftKey ? 10 : 1) * state.doc.scale;
    return { kind: "dispatch", action: { type: "nudge", dx: arrow[0] * step, dy: arrow[1] * step }, prevent: true };
  }
  switch (input.key) {
    case "Escape":
      if (state.selectedId === null && state.selection === null) return { kind: "escape-close" };
      return { kind: "dispatch", action: { type: "select", id: null }, prevent: true };
    case "Tab":
      return { kind: "copy-color" };
    case "Enter":
      return { kind: "dispatch", action: { type: "crop" }, prevent: false };
    case "Backspace":
    case "Delete":
      return { kind: "dispatch", action: { type: "deleteSelected" }, prevent: false };
  }
  if (input.metaKey || input.ctrlKey || input.altKey) return null;
  const tool = tool_for_key(input.key);
  return tool === undefined ? null : { kind: "dispatch", action: { type: "setTool", tool }, prevent: false };
}
