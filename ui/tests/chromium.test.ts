import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { startPageSession, type PageSession } from "./chromium";
import { FakeCoreForChromium } from "./fake_core_for_chromium";
import { default_settings } from "./default_settings";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});

// A 3 x 2 PNG in the accent blue.
const TINY_PNG = Uint8Array.from(
  atob("iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAE0lEQVQI12PUz7/3nwEKmBiQAAA5KQJ/QKCQegAAAABJRU5ErkJggg=="),
  (c) => c.charCodeAt(0),
);

async function open_window(
  label: string,
  scheme: "light" | "dark" = "light",
): Promise<{ page: Page; fake: FakeCoreForChromium }> {
  const page = await session.newPage();
  await page.emulateMedia({ colorScheme: scheme });
  const fake = new FakeCoreForChromium();
  // An overlay window shows its view only once it has a selection and its frozen image.
  fake.core
    .on("overlay_info", () => ({
      mode: "area",
      display: { displayId: 1, shotId: 1, frame: { x: 0, y: 0, width: 3, height: 2 }, scale: 1 },
      windows: [],
    }))
    .on("shot_png", () => TINY_PNG)
    .on("overlay_ready", () => null)
    // The thumbnail and pin windows show their view once they have a shot.
    .on("current_shot", () => ({ id: 1, width: 3, height: 2, scale: 1 }))
    .on("pin_shot", () => ({ id: 1, width: 3, height: 2, scale: 1 }))
    .on("get_settings", () => default_settings());
  await fake.attach(page, session.baseUrl, label);
  await page.goto(`${session.baseUrl}/index.html`);
  return { page, fake };
}

test("each window label boots into its view and names it on the root element", async () => {
  const cases: [label: string, view: string, shown: string][] = [
    ["overlay-65537", "overlay", ".overlay"],
    ["pin-3", "pin", ".pin"],
    ["settings", "settings", ".settings"],
    ["thumbnail", "thumbnail", ".thumbnail"],
    ["welcome", "welcome", ".welcome"],
    ["editor", "editor", ".editor"],
    ["scratch-12", "scratch", ".editor"],
    ["overlay-", "overlay-", ".overlay"],
  ];
  for (const [label, view, shown] of cases) {
    const { page } = await open_window(label);
    await page.locator(`#root > ${shown}`).waitFor({ state: "attached" });
    const root = await page.evaluate(() => ({
      view: document.documentElement.dataset.view,
      platform: document.documentElement.dataset.platform,
      views: document.querySelectorAll("#root > *").length,
      dispatch: typeof window.__PLAVO__?.dispatch,
    }));
    expect(root, label).toEqual({ view, platform: "windows", views: 1, dispatch: "function" });
    await page.close();
  }
});

test("the stylesheet follows the appearance and keeps the popup windows transparent", async () => {
  const cases: [label: string, scheme: "light" | "dark", background: string][] = [
    ["editor", "light", "rgb(244, 244, 246)"],
    ["editor", "dark", "rgb(30, 30, 32)"],
    ["settings", "dark", "rgb(30, 30, 32)"],
    ["thumbnail", "light", "rgba(0, 0, 0, 0)"],
    ["pin-1", "dark", "rgba(0, 0, 0, 0)"],
    ["overlay-2", "light", "rgba(0, 0, 0, 0)"],
  ];
  for (const [label, scheme, background] of cases) {
    const { page } = await open_window(label, scheme);
    await page.locator("#root > *").waitFor({ state: "attached" });
    const style = await page.evaluate(() => {
      const html = getComputedStyle(document.documentElement);
      return { html: html.backgroundColor, body: getComputedStyle(document.body).backgroundColor, font: html.fontSize };
    });
    expect(style.html, `${label} ${scheme}`).toBe(background);
    if (background.startsWith("rgba")) expect(style.body).toBe(background);
    expect(style.font).toBe("13px");
    await page.close();
  }
});

test("a drag region moves the window on press and toggles maximise on double click", async () => {
  const { page, fake } = await open_window("editor");
  fake.core.on("plugin:window|start_dragging", () => null);
  fake.core.on("plugin:window|internal_toggle_maximize", () => null);
  await page.locator("#root > *").waitFor({ state: "attached" });
  await page.evaluate(() => {
    document.body.insertAdjacentHTML(
      "afterbegin",
      `<header data-plavo-drag-region style="height:40px"><button id="copy">Kopieren</button></header>`,
    );
  });
  await page.click("#copy");
  await page.mouse.click(300, 20);
  await page.mouse.dblclick(300, 20);
  await expect
    .poll(() => fake.core.requests.map((r) => r.command).filter((c) => c.startsWith("plugin:window")))
    .toEqual([
      "plugin:window|start_dragging",
      "plugin:window|start_dragging",
      "plugin:window|internal_toggle_maximize",
    ]);
  await page.close();
});

test("a shot's PNG from the core decodes into an image behind an object URL, and events reach the page", async () => {
  const { page, fake } = await open_window("thumbnail");
  fake.core.on("shot_png", () => TINY_PNG);
  await page.locator("#root > *").waitFor({ state: "attached" });
  // The shell's own module, as the page loaded it (a string, so the test runner leaves the import alone).
  await page.addScriptTag({ type: "module", content: `import * as s from "/shell/index.ts"; window.shell = s;` });
  await page.waitForFunction(() => "shell" in window);
  const loaded = await page.evaluate(async () => {
    const shell = (window as unknown as { shell: typeof import("../shell") }).shell;
    const shot = await shell.load_shot_image({ id: 5, width: 3, height: 2, scale: 1 });
    const received: unknown[] = [];
    (window as unknown as { received: unknown[] }).received = received;
    await shell.CoreClient.on_shot_ready((info: unknown) => received.push(info));
    return { width: shot.image.naturalWidth, height: shot.image.naturalHeight, src: shot.image.src.slice(0, 5) };
  });
  expect(loaded).toEqual({ width: 3, height: 2, src: "blob:" });
  // The thumbnail view loads its own shot besides.
  expect(fake.core.calls("shot_png").map((r) => r.json)).toContainEqual({ id: 5 });
  await fake.emit("shot-ready", { id: 6, width: 3, height: 2, scale: 2 });
  expect(await page.evaluate(() => (window as unknown as { received: unknown[] }).received)).toEqual([
    { id: 6, width: 3, height: 2, scale: 2 },
  ]);
  await page.close();
});

test("an overlay page that goes lets its frozen image's decoded picture go with it", async () => {
  const { page } = await open_window("overlay-1");
  const frozen = page.locator(".overlay .frozen-image");
  await frozen.waitFor({ state: "attached" });
  expect(await frozen.evaluate((image: HTMLImageElement) => image.naturalWidth)).toBe(3);
  // The element outlives its page until the engine collects it; its picture must not.
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent("pagehide")));
  expect(await frozen.evaluate((image: HTMLImageElement) => [image.hasAttribute("src"), image.naturalWidth])).toEqual([
    false,
    0,
  ]);
  await page.close();
});
