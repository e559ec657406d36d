// @vitest-environment jsdom
import { expect, test } from "vitest";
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
