import { describe, expect, test } from "vitest";
import { new_doc } from "../model/doc";
import { initial_editor_state } from "../model/reducer";
import type { EditorAction, EditorState, Rect } from "../model/types";
import type { Settings } from "../../shell";
import { recognition_region, run_task, type CommandContext, type ViewTask, type ZoomChange } from "./commands";

const PNG = new Uint8Array([1, 2, 3]);
const REGION_PNG = new Uint8Array([4]);
const base = initial_editor_state(new_doc(400, 300, 2));

interface Trial {
  calls: unknown[][];
  toasts: string[];
  actions: EditorAction[];
  zooms: ZoomChange[];
  ctx: CommandContext;
}

interface TrialSpec {
  state?: EditorState;
  settings?: Partial<Settings> | null;
  exportAnswer?: () => Promise<string | null>;
  exportFails?: unknown;
  dialog?: string | null;
  color?: string | null;
}

function trial(spec: TrialSpec = {}): Trial {
  const calls: unknown[][] = [];
  const toasts: string[] = [];
  const actions: EditorAction[] = [];
  const zooms: ZoomChange[] = [];
  const record = (name: string) => (...args: unknown[]) => {
    calls.push([name, ...args]);
    return Promise.resolve();
  };
  const settings = spec.settings === undefined ? {} : spec.settings;
  const ctx: CommandContext = {
    core: {
      export_image: (...args) => {
        calls.push(["export_image", ...args]);
        return spec.exportAnswer ? spec.exportAnswer() : Promise.resolve(null);
      },
      pin_image: record("pin_image"),
      recognize_text: record("recognize_text"),
      close_window: record("close_window"),
      run_action: record("run_action"),
      copy_text: record("copy_text"),
    },
    save_dialog: (options) => {
      calls.push(["dialog", options]);
      return Promise.resolve(spec.dialog ?? null);
    },
    export_doc: () => (spec.exportFails !== undefined ? Promise.reject(spec.exportFails) : Promise.resolve(PNG)),
    export_region: (rect: Rect) => {
      calls.push(["export_region", rect]);
      return Promise.resolve(REGION_PNG);
    },
    state: () => spec.state ?? base,
    settings: () => (settings === null ? null : ({ escCopies: true, escSaves: false, ...settings } as Settings)),
    cursor_color_text: () => spec.color ?? null,
    dispatch: (action) => actions.push(action),
    zoom: (change) => zooms.push(change),
    toast: (text) => toasts.push(text),
  };
  return { calls, toasts, actions, zooms, ctx };
}

describe("commands that talk to the core", () => {
  test.each<[string, ViewTask, TrialSpec, unknown[][], string[]]>([
    ["copy-image copies, then closes", "copy-image", {}, [["export_image", PNG, 2, { kind: "copy" }], ["close_window"]], []],
    ["save toasts the file name", "save", { exportAnswer: () => Promise.resolve("/home/n/Desktop/a b.png") },
      [["export_image", PNG, 2, { kind: "save" }]], ["Gespeichert: a b.png"]],
    ["save without a path toasts alone", "save", {}, [["export_image", PNG, 2, { kind: "save" }]], ["Gespeichert"]],
    ["a refused save toasts the core's text", "save", { exportAnswer: () => Promise.reject("Bilddaten fehlen") },
      [["export_image", PNG, 2, { kind: "save" }]], ["Bilddaten fehlen"]],
    ["a failed export toasts its kind and message", "save", { exportFails: new Error("Zeichenfläche nicht verfügbar") },
      [], ["Error: Zeichenfläche nicht verfügbar"]],
    ["save-as sends the chosen path", "save-as", { dialog: "/tmp/x.jpg", exportAnswer: () => Promise.resolve("/tmp/x.jpg") },
      [["dialog", { defaultPath: "Plavo.png", filters: [{ name: "Bild", extensions: ["png", "jpg"] }] }],
        ["export_image", PNG, 2, { kind: "saveAs", path: "/tmp/x.jpg" }]], ["Gespeichert: x.jpg"]],
    ["a cancelled save-as does nothing more", "save-as", { dialog: null },
      [["dialog", { defaultPath: "Plavo.png", filters: [{ name: "Bild", extensions: ["png", "jpg"] }] }]], []],
    ["pin sends the document scale", "pin", {}, [["pin_image", PNG, 2]], []],
    ["close only closes", "close", { settings: { escCopies: true, escSaves: true } }, [["close_window"]], []],
    ["Escape copies by default", "escape-close", {}, [["export_image", PNG, 2, { kind: "copy" }], ["close_window"]], []],
    ["Escape copies, then saves", "escape-close", { settings: { escCopies: true, escSaves: true } },
      [["export_image", PNG, 2, { kind: "copy" }], ["export_image", PNG, 2, { kind: "save" }], ["close_window"]], []],
    ["Escape may only save", "escape-close", { settings: { escCopies: false, escSaves: true } },
      [["export_image", PNG, 2, { kind: "save" }], ["close_window"]], []],
    ["Escape with both off only closes", "escape-close", { settings: { escCopies: false, escSaves: false } }, [["close_window"]], []],
    ["Escape before the settings only closes", "escape-close", { settings: null }, [["close_window"]], []],
    ["open-file goes to the core", "open-file", {}, [["run_action", "open-file"]], []],
    ["load-clipboard goes to the core", "load-clipboard", {}, [["run_action", "load-clipboard"]], []],
    ["settings goes to the core", "settings", {}, [["run_action", "settings"]], []],
    ["Tab copies the colour text", "copy-color", { color: "255, 0, 0" }, [["copy_text", "255, 0, 0"]], ["255, 0, 0 kopiert"]],
    ["Tab without a colour does nothing", "copy-color", {}, [], []],
  ])("%s", async (_, task, spec, calls, toasts) => {
    const t = trial(spec);
    await run_task(task, t.ctx);
    expect(t.calls).toEqual(calls);
    expect(t.toasts).toEqual(toasts);
  });

  test.each<[string, ViewTask, TrialSpec]>([
    ["copy-image", "copy-image", { exportAnswer: () => Promise.reject("Zwischenablage gesperrt") }],
    ["copy-image", "copy-image", { exportFails: new Error("Zeichenfläche nicht verfügbar") }],
    ["Escape", "escape-close", { exportAnswer: () => Promise.reject("Bilddaten fehlen") }],
  ])("a failed export of %s keeps the window open and shows nothing", async (_, task, spec) => {
    const t = trial(spec);
    await expect(run_task(task, t.ctx)).rejects.toBeDefined();
    expect(t.calls.map((c) => c[0])).not.toContain("close_window");
    expect(t.toasts).toEqual([]);
  });
});

describe("commands of the view", () => {
  test.each<[ViewTask, EditorAction[], ZoomChange[]]>([
    ["crop", [{ type: "crop" }], []],
    ["undo", [{ type: "undo" }], []],
    ["redo", [{ type: "redo" }], []],
    ["duplicate", [{ type: "duplicateSelected", offset: 24 }], []],
    ["zoom-in", [], [{ step: 1.25 }]],
    ["zoom-out", [], [{ step: 0.8 }]],
    ["zoom-actual", [], [{ mode: 1 }]],
    ["zoom-fit", [], [{ mode: "fit" }]],
  ])("%s", async (task, actions, zooms) => {
    const t = trial();
    await run_task(task, t.ctx);
    expect([t.actions, t.zooms, t.calls]).toEqual([actions, zooms, []]);
  });
});

describe("text recognition", () => {
  const crop = { x: 100, y: 50, width: 200, height: 100 };
  const cropped: EditorState = { ...base, doc: { ...base.doc, crop } };
  test.each<[string, Rect | null, Rect | null]>([
    ["without a marquee the crop", null, crop],
    ["a marquee reaching beyond the crop is cut to it", { x: 250, y: 20, width: 200, height: 60 }, { x: 250, y: 50, width: 50, height: 30 }],
    ["a fractional marquee snaps outward", { x: 120.5, y: 60.2, width: 10, height: 10 }, { x: 120, y: 60, width: 11, height: 11 }],
    ["a marquee beside the crop reads nothing", { x: 300.5, y: 60, width: 20, height: 20 }, null],
  ])("%s", (_, selection, region) => {
    expect(recognition_region({ ...cropped, selection })).toEqual(region);
  });

  test("recognition sends the region of the plain image, and nothing without a region", async () => {
    const t = trial({ state: { ...cropped, selection: { x: 250, y: 20, width: 200, height: 60 } } });
    await run_task("ocr", t.ctx);
    expect(t.calls).toEqual([["export_region", { x: 250, y: 50, width: 50, height: 30 }], ["recognize_text", REGION_PNG]]);
    const none = trial({ state: { ...cropped, selection: { x: 0, y: 0, width: 20, height: 20 } } });
    await run_task("ocr", none.ctx);
    expect(none.calls).toEqual([]);
  });
});
