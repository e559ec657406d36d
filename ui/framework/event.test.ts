import { expect, test, vi } from "vitest";
import { install_fake_core_fetch } from "../tests/fake_core_fetch";
import { listen } from "./event";
import { open, save } from "./dialog";
import { current_label, on_drag_drop_event, on_focus_changed, set_size, start_dragging, toggle_maximize } from "./window";

test("events reach the callback registered under their handler, until unlistened", async () => {
  const { core, emit } = install_fake_core_fetch("editor");
  const shots: unknown[] = [];
  const others: unknown[] = [];
  const end = await listen<unknown>("shot-ready", (e) => shots.push(e.payload));
  await listen<unknown>("other", (e) => others.push(e.payload));
  const [request] = core.calls("plugin:event|listen");
  expect(request.json).toEqual({ event: "shot-ready", handler: expect.any(Number) });

  emit("shot-ready", { id: 1 });
  emit("other", "x");
  expect(shots).toEqual([{ id: 1 }]);
  expect(others).toEqual(["x"]);

  end();
  emit("shot-ready", { id: 2 });
  expect(shots).toEqual([{ id: 1 }]);
  await vi.waitFor(() => expect(core.calls("plugin:event|unlisten")).toHaveLength(1));
  expect(core.calls("plugin:event|unlisten")[0].json).toEqual({ event: "shot-ready", eventId: 100 });
  expect(core.listening("shot-ready")).toBe(0);
});

test("a refused listen rejects with the core's text and keeps no callback", async () => {
  const { core } = install_fake_core_fetch("editor");
  core.on("plugin:event|listen", () => {
    throw "Befehl plugin:event|listen ist für Fenster x nicht erlaubt";
  });
  await expect(listen("shot-ready", () => {})).rejects.toBe("Befehl plugin:event|listen ist für Fenster x nicht erlaubt");
});

test("a callback that throws is logged and does not stop other listeners", async () => {
  const { emit } = install_fake_core_fetch("editor");
  const error = vi.spyOn(console, "error").mockImplementation(() => {});
  const seen: unknown[] = [];
  await listen("tick", () => {
    throw new Error("kaputt");
  });
  await listen("tick", (e) => seen.push(e.payload));
  emit("tick", 1);
  expect(seen).toEqual([1]);
  expect(error).toHaveBeenCalled();
  error.mockRestore();
});

test("focus and file-drag events of the window arrive as one subscription each", async () => {
  const { core, emit } = install_fake_core_fetch("thumbnail");
  const focus: boolean[] = [];
  const drags: unknown[] = [];
  const endFocus = await on_focus_changed((f) => focus.push(f));
  const endDrag = await on_drag_drop_event((e) => drags.push(e));
  emit("plavo://focus", null);
  emit("plavo://blur", null);
  const position = { x: 5, y: 6 };
  emit("plavo://drag-enter", { paths: ["/a.png"], position });
  emit("plavo://drag-over", { paths: [], position });
  emit("plavo://drag-drop", { paths: ["/a.png", "/b b.jpg"], position });
  emit("plavo://drag-leave", null);
  expect(focus).toEqual([true, false]);
  expect(drags).toEqual([
    { type: "enter", paths: ["/a.png"], position },
    { type: "over", paths: [], position },
    { type: "drop", paths: ["/a.png", "/b b.jpg"], position },
    { type: "leave" },
  ]);
  endFocus();
  endDrag();
  await vi.waitFor(() => expect(core.calls("plugin:event|unlisten")).toHaveLength(6));
});

test("window and dialog calls send the contract's commands and arguments", async () => {
  const { core } = install_fake_core_fetch("pin-3");
  core.on("plugin:window|set_size", () => null);
  core.on("plugin:window|start_dragging", () => null);
  core.on("plugin:window|internal_toggle_maximize", () => null);
  core.on("plugin:dialog|save", () => "/home/u/Plavo.png");
  core.on("plugin:dialog|open", () => null);
  expect(current_label()).toBe("pin-3");
  await set_size(320, 180.5);
  await start_dragging();
  await toggle_maximize();
  const filters = [{ name: "Bild", extensions: ["png", "jpg"] }];
  await expect(save({ defaultPath: "Plavo.png", filters })).resolves.toBe("/home/u/Plavo.png");
  await expect(open({ multiple: true })).resolves.toBeNull();
  expect(core.requests.map((r) => [r.command, r.json])).toEqual([
    ["plugin:window|set_size", { width: 320, height: 180.5 }],
    ["plugin:window|start_dragging", {}],
    ["plugin:window|internal_toggle_maximize", {}],
    ["plugin:dialog|save", { defaultPath: "Plavo.png", filters }],
    ["plugin:dialog|open", { multiple: true }],
  ]);
});
