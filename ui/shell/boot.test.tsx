// @vitest-environment jsdom
import { act } from "react";
import { expect, test, vi } from "vitest";
import { install_fake_core_fetch } from "../tests/fake_core_fetch";
import { boot } from "./boot";

test("without a root element the page stays empty but is still named", () => {
  install_fake_core_fetch("pin-12");
  document.body.innerHTML = "<p>kein Ziel</p>";
  expect(() => boot(document)).not.toThrow();
  expect(document.documentElement.dataset.view).toBe("pin");
  expect(document.documentElement.dataset.platform).toBe("windows");
  expect(document.body.innerHTML).toBe("<p>kein Ziel</p>");
});

test("a standby page taken over under a new label starts that label's view afresh", async () => {
  (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
  const { core } = install_fake_core_fetch("overlay-standby-4");
  core.on("overlay_info", () => null);
  document.body.innerHTML = '<div id="root"></div>';
  await act(async () => boot(document));
  // Kept ready, the page asks nothing and shows nothing.
  await new Promise((done) => setTimeout(done, 50));
  expect(core.requests).toHaveLength(0);
  expect(document.getElementById("root")!.innerHTML).toBe("");

  await act(async () => window.__PLAVO__!.take_over!("overlay-2"));
  expect(window.__PLAVO__!.label).toBe("overlay-2");
  expect(document.documentElement.dataset.view).toBe("overlay");
  await vi.waitFor(() => expect(core.calls("overlay_info")).toHaveLength(1));
});
