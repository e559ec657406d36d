import { describe, expect, test } from "vitest";
import { new_doc } from "../model/doc";
import { initial_editor_state } from "../model/reducer";
import type { EditorState } from "../model/types";
import { key_outcome, type KeyInput } from "./keyboard";

const base = initial_editor_state(new_doc(400, 300, 2));
const selected: EditorState = { ...base, selectedId: "m" };
const marquee: EditorState = { ...base, selection: { x: 1, y: 1, width: 50, height: 50 } };
const editing: EditorState = { ...base, editingId: "t", selectedId: "t" };

function press(key: string, mods: Partial<KeyInput> = {}): KeyInput {
  return { key, ctrlKey: false, shiftKey: false, altKey: false, metaKey: false, fromTextArea: false, ...mods };
}
const ctrl = (key: string, shift = false) => press(key, { ctrlKey: true, shiftKey: shift });
const command = (id: string) => ({ kind: "command", id });
const dispatch = (action: object, prevent: boolean) => ({ kind: "dispatch", action, prevent });

describe("key_outcome", () => {
  test.each([
    ["Ctrl+Z", ctrl("z"), command("undo")],
    ["Ctrl+Shift+Z", ctrl("Z", true), command("redo")],
    ["Ctrl+Y", ctrl("y"), command("redo")],
    ["Ctrl+S", ctrl("s"), command("save")],
    ["Ctrl+Shift+S", ctrl("S", true), command("save-as")],
    ["Ctrl+Shift+C", ctrl("C", true), command("copy-image")],
    ["Ctrl+P", ctrl("p"), command("pin")],
    ["Ctrl+Shift+T", ctrl("T", true), command("ocr")],
    ["Ctrl+D", ctrl("d"), command("duplicate")],
    ["Ctrl+=", ctrl("="), command("zoom-in")],
    ["Ctrl++ on a key of its own", ctrl("+"), command("zoom-in")],
    ["Ctrl+Shift with a shifted + finds nothing", ctrl("+", true), null],
    ["Ctrl+-", ctrl("-"), command("zoom-out")],
    ["Ctrl+0", ctrl("0"), command("zoom-actual")],
    ["Ctrl+1", ctrl("1"), command("zoom-fit")],
    ["Ctrl+O", ctrl("o"), command("open-file")],
    ["Ctrl+Shift+V", ctrl("V", true), command("load-clipboard")],
    ["Ctrl+,", ctrl(","), command("settings")],
    ["Ctrl+W", ctrl("w"), command("close")],
    ["Ctrl+Alt+W still closes", press("w", { ctrlKey: true, altKey: true }), command("close")],
    ["Ctrl+C is left to the copy event", ctrl("c"), null],
    ["Ctrl+R is no tool key", ctrl("r"), null],
  ])("%s", (_, input, outcome) => {
    expect(key_outcome(input, base)).toEqual(outcome);
  });

  test.each([
    ["r picks the rectangle", press("r"), base, dispatch({ type: "setTool", tool: "rect" }, false)],
    ["Shift+A picks the arrow", press("A", { shiftKey: true }), base, dispatch({ type: "setTool", tool: "arrow" }, false)],
    ["Alt+r picks nothing", press("r", { altKey: true }), base, null],
    ["Meta+r picks nothing", press("r", { metaKey: true }), base, null],
    ["x is no tool", press("x"), base, null],
    ["Escape with nothing selected closes", press("Escape"), base, { kind: "escape-close" }],
    ["Escape clears a selected mark", press("Escape"), selected, dispatch({ type: "select", id: null }, true)],
    ["Escape clears a marquee", press("Escape"), marquee, dispatch({ type: "select", id: null }, true)],
    ["Tab copies the colour", press("Tab"), base, { kind: "copy-color" }],
    ["Enter crops", press("Enter"), marquee, dispatch({ type: "crop" }, false)],
    ["Delete deletes", press("Delete"), selected, dispatch({ type: "deleteSelected" }, false)],
    ["Backspace deletes", press("Backspace"), selected, dispatch({ type: "deleteSelected" }, false)],
    ["ArrowRight nudges by one logical unit", press("ArrowRight"), selected, dispatch({ type: "nudge", dx: 2, dy: 0 }, true)],
    ["Shift+ArrowUp nudges by ten", press("ArrowUp", { shiftKey: true }), selected, dispatch({ type: "nudge", dx: 0, dy: -20 }, true)],
    ["Ctrl+ArrowLeft still nudges", ctrl("ArrowLeft"), selected, dispatch({ type: "nudge", dx: -2, dy: 0 }, true)],
    ["an arrow without a selected mark scrolls", press("ArrowDown"), marquee, null],
    ["r while a text is edited types", press("r"), editing, null],
    ["Ctrl+S while a text is edited is left alone", ctrl("s"), editing, null],
    ["a key from a text area is left alone", press("Escape", { fromTextArea: true }), base, null],
  ])("%s", (_, input, state, outcome) => {
    expect(key_outcome(input, state)).toEqual(outcome);
  });
});
