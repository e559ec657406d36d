// The editor window in Chromium, with a fake core answering its calls.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import type { Settings, ShotInfo } from "../../shell";
import { startPageSession, type PageSession } from "../../tests/chromium";
import { FakeCoreForChromium } from "../../tests/fake_core_for_chromium";
import type { FakeRequest } from "../../tests/fake_core";
import { make_png, type Rgba } from "../../tests/test_png";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});

const SETTINGS: Settings = {
  hotkeys: { fullscreen: null, area: null, repeatArea: null, anyWindow: null, activeWindow: null, ocr: null, showApp: null },
  saveFolder: null,
  saveFormat: "png",
  downscaleOnSave: false,
  afterCapture: { show: true, copy: false, save: false },
  areaOpens: "editor",
  thumbnailClosing: "manual",
  captureCursor: "auto",
  ocrRemoveLineBreaks: false,
  escCopies: true,
  escSaves: false,
  alwaysOnTop: false,
  preferActualSize: true,
  colorFormat: "hex",
  launchAtLogin: false,
  welcomeShown: true,
};

// Red follows x, green follows y.
const pattern = (x: number, y: number): Rgba => [x & 255, y & 255, 100, 255];
const SHOT: ShotInfo = { id: 1, width: 200, height: 120, scale: 1 };
const MARK_RED: Rgba = [0xe5, 0x38, 0x3b, 255];

interface Editor {
  page: Page;
  fake: FakeCoreForChromium;
  commands(): string[];
}

async function open_editor(options: { shot?: ShotInfo | null; settings?: Partial<Settings>; view?: { width: number; height: number } } = {}) {
  const page = await session.newPage();
  await page.setViewportSize(options.view ?? { width: 800, height: 500 });
  const fake = new FakeCoreForChromium();
  const shot = options.shot === undefined ? SHOT : options.shot;
  fake.core
    .on("current_shot", () => shot)
    .on("shot_png", (r) => {
      const { id } = r.json as { id: number };
      const info = id === shot?.id ? shot : { ...SHOT, id, width: 60, height: 40 };
      return make_png(info.width, info.height, pattern);
    })
    .on("get_settings", () => ({ ...SETTINGS, ...options.settings }))
    .on("export_image", () => null)
    .on("close_window", () => null)
    .on("pin_image", () => null)
    .on("recognize_text", () => null)
    .on("copy_text", () => null)
    .on("open_images", () => null)
    .on("run_action", () => null);
  await fake.attach(page, session.baseUrl, "editor");
  await page.goto(`${session.baseUrl}/index.html`);
  const editor: Editor = { page, fake, commands: () => fake.core.requests.map((r) => r.command) };
  if (shot) await page.locator("canvas.canvas").waitFor();
  await expect.poll(() => fake.core.calls("get_settings").length).toBeGreaterThan(0);
  // The settings answer has reached the page once a render has followed it.
  await page.evaluate(() => new Promise(requestAnimationFrame));
  return editor;
}

/** The page position of an image point of the uncropped shot at zoom 1. */
async function at(page: Page, x: number, y: number): Promise<[number, number]> {
  const box = (await page.locator("canvas.canvas").boundingBox())!;
  return [box.x + x, box.y + y];
}

async function drag(page: Page, from: [number, number], to: [number, number]) {
  await page.mouse.move(...(await at(page, ...from)));
  await page.mouse.down();
  await page.mouse.move(...(await at(page, ...to)), { steps: 4 });
  await page.mouse.up();
}

function params(request: FakeRequest): unknown {
  return JSON.parse(decodeURIComponent(request.headers["x-params"]));
}

/** Size and some pixels of a PNG, decoded by the browser. */
async function decode(page: Page, bytes: Uint8Array, points: [number, number][]) {
  return page.evaluate(
    async ([data, where]) => {
      const blob = await (await fetch(`data:image/png;base64,${data}`)).blob();
      const bitmap = await createImageBitmap(blob);
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d")!;
      context.drawImage(bitmap, 0, 0);
      const pixels = where.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data));
      return { width: bitmap.width, height: bitmap.height, pixels };
    },
    [Buffer.from(bytes).toString("base64"), points] as const,
  );
}

async function calls_of(editor: Editor, command: string, count = 1) {
  await expect.poll(() => editor.fake.core.calls(command).length, { timeout: 5000 }).toBe(count);
  return editor.fake.core.calls(command);
}

describe("copy, save and close", () => {
  test("Ctrl+C after drawing exports the annotated image for the clipboard, then hides the window", async () => {
    const editor = await open_editor();
    const { page } = editor;
    await page.keyboard.press("r");
    await expect.poll(() => page.locator("button[title='Rechteck (R)']").getAttribute("aria-pressed")).toBe("true");
    await page.locator("button[title='Gefüllte Fläche']").click();
    await drag(page, [20, 20], [80, 60]);
    await page.keyboard.press("Control+c");
    const [exported] = await calls_of(editor, "export_image");
    expect(params(exported)).toEqual({ scale: 1, target: { kind: "copy" } });
    const png = await decode(page, exported.bytes!, [[50, 40], [150, 100]]);
    expect([png.width, png.height]).toEqual([200, 120]);
    expect(png.pixels).toEqual([MARK_RED, pattern(150, 100)]);
    await calls_of(editor, "close_window");
    expect(editor.commands().indexOf("close_window")).toBeGreaterThan(editor.commands().indexOf("export_image"));
  });

  test("Ctrl+S shows the saved file's name alone; a failed save shows the core's text", async () => {
    const editor = await open_editor();
    const { page, fake } = editor;
    fake.core.on("export_image", () => "/home/nutzer/Desktop/Plavo 2026-12-16 at 06.30.12.png");
    await page.keyboard.press("Control+s");
    await expect.poll(() => page.locator(".toast").textContent()).toBe("Gespeichert: Plavo 2026-12-16 at 06.30.12.png");
    expect(params((await calls_of(editor, "export_image"))[0])).toEqual({ scale: 1, target: { kind: "save" } });
    fake.core.on("export_image", () => {
      throw "Speichern fehlgeschlagen: Kein Speicherplatz";
    });
    await page.locator("button[title='Sichern (Strg+S)']").click();
    await expect.poll(() => page.locator(".toast").textContent()).toBe("Speichern fehlgeschlagen: Kein Speicherplatz");
    // The toast goes by itself.
    await expect.poll(() => page.locator(".toast").count(), { timeout: 4000 }).toBe(0);
    expect(editor.commands()).not.toContain("close_window");
  });

  test("save-as sends the chosen path; a cancelled dialog changes nothing", async () => {
    const editor = await open_editor();
    const { page, fake } = editor;
    fake.core.on("plugin:dialog|save", () => null);
    await page.keyboard.press("Control+Shift+S");
    const [dialog] = await calls_of(editor, "plugin:dialog|save");
    expect(dialog.json).toEqual({ defaultPath: "Plavo.png", filters: [{ name: "Bild", extensions: ["png", "jpg"] }] });
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(editor.commands()).not.toContain("export_image");
    expect(await page.locator(".toast").count()).toBe(0);

    fake.core.on("plugin:dialog|save", () => "/tmp/bild.jpg").on("export_image", (r) => (params(r) as { target: { path: string } }).target.path);
    await page.keyboard.press("Control+Shift+S");
    const [exported] = await calls_of(editor, "export_image");
    expect(params(exported)).toEqual({ scale: 1, target: { kind: "saveAs", path: "/tmp/bild.jpg" } });
    await expect.poll(() => page.locator(".toast").textContent()).toBe("Gespeichert: bild.jpg");
  });

  test.each([
    { escCopies: true, escSaves: false, exports: ["copy"] },
    { escCopies: true, escSaves: true, exports: ["copy", "save"] },
    { escCopies: false, escSaves: false, exports: [] },
  ])("Escape with escCopies $escCopies and escSaves $escSaves exports $exports, then closes", async ({ exports, ...settings }) => {
    const editor = await open_editor({ settings });
    const { page } = editor;
    // The first Escape only clears the marquee.
    await drag(page, [10, 10], [60, 50]);
    await expect.poll(() => page.locator(".info-item[aria-label^='Auswahl']").count()).toBe(1);
    await page.keyboard.press("Escape");
    await expect.poll(() => page.locator(".info-item[aria-label^='Bildgröße']").count()).toBe(1);
    expect(editor.commands()).not.toContain("close_window");
    await page.keyboard.press("Escape");
    await calls_of(editor, "close_window");
    const sent = editor.fake.core.calls("export_image").map((r) => (params(r) as { target: { kind: string } }).target.kind);
    expect(sent).toEqual(exports);
  });

  test("Ctrl+W closes without copying even when escCopies is on", async () => {
    const editor = await open_editor();
    await editor.page.keyboard.press("Control+w");
    await calls_of(editor, "close_window");
    expect(editor.commands()).not.toContain("export_image");
  });
});
