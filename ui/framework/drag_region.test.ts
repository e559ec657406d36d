// @vitest-environment jsdom
import { expect, test, vi } from "vitest";
import { install_fake_core_fetch } from "../tests/fake_core_fetch";
import { install_drag_regions } from "./drag_region";

test("a primary press on a drag region moves the window, a double press toggles maximise", async () => {
  const { core } = install_fake_core_fetch("editor");
  core.on("plugin:window|start_dragging", () => null);
  core.on("plugin:window|internal_toggle_maximize", () => null);
  document.body.innerHTML = `<header data-plavo-drag-region><button>Kopieren</button></header><main></main>`;
  install_drag_regions(document);
  install_drag_regions(document); // one listener, however often installed
  const header = document.querySelector("header")!;
  const press = (target: Element, init: MouseEventInit) =>
    target.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, cancelable: true, ...init }));

  // The presses that move nothing first: their calls would come before those of the two after them.
  press(header, { button: 2, detail: 1 }); // secondary button
  press(header.querySelector("button")!, { button: 0, detail: 1 }); // a control inside the region
  press(document.querySelector("main")!, { button: 0, detail: 1 });
  press(header, { button: 0, detail: 1 });
  press(header, { button: 0, detail: 2 });
  await vi.waitFor(() => expect(core.requests.length).toBeGreaterThanOrEqual(2));
  expect(core.requests.map((r) => r.command)).toEqual([
    "plugin:window|start_dragging",
    "plugin:window|internal_toggle_maximize",
  ]);
});
