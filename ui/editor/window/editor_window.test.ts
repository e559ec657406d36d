// The editor window in Chromium, with a fake core answering its calls.
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import type { Settings, ShotInfo } from "../../shell";
import { startPageSession, type PageSession } from "../../tests/chromium";
import { FakeCoreForChromium } from "../../tests/fake_core_for_chromium";
import type { FakeRequest } from "../../tests/fake_core";
import { make_png, type Rgba } from "../../tests/test_png";
import { default_settings } from "../../tests/default_settings";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});
// The fake core answers through the test runner, which is slow on a busy machine: the suite's
// own wait (vite.config.ts) covers a page that takes seconds to encode and post an image.
const poll = <T>(read: () => T | Promise<T>) => expect.poll(read);

const opened: Page[] = [];
afterEach(async () => {
  await Promise.all(opened.splice(0).map((page) => page.close()));
});

const SETTINGS: Settings = {
  ...default_settings(),
  hotkeys: { fullscreen: null, area: null, repeatArea: null, anyWindow: null, activeWindow: null, ocr: null, showApp: null },
  saveFormat: "png",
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

async function open_editor(options: { shot?: ShotInfo | null; settings?: Partial<Settings> } = {}) {
  const page = await session.newPage();
  opened.push(page);
  await page.setViewportSize({ width: 800, height: 500 });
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
  await poll(() => fake.core.calls("get_settings").length).toBeGreaterThan(0);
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
  await poll(() => editor.fake.core.calls(command).length).toBe(count);
  return editor.fake.core.calls(command);
}

describe("copy, save and close", () => {
  test("Ctrl+C after drawing exports the annotated image for the clipboard, then hides the window", async () => {
    const editor = await open_editor();
    const { page } = editor;
    await page.keyboard.press("r");
    await poll(() => page.locator("button[title='Rechteck (R)']").getAttribute("aria-pressed")).toBe("true");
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
    await poll(() => page.locator(".toast").textContent()).toBe("Gespeichert: Plavo 2026-12-16 at 06.30.12.png");
    expect(params((await calls_of(editor, "export_image"))[0])).toEqual({ scale: 1, target: { kind: "save" } });
    fake.core.on("export_image", () => {
      throw "Speichern fehlgeschlagen: Kein Speicherplatz";
    });
    await page.locator("button[title='Sichern (Strg+S)']").click();
    await poll(() => page.locator(".toast").textContent()).toBe("Speichern fehlgeschlagen: Kein Speicherplatz");
    // The toast goes by itself.
    await poll(() => page.locator(".toast").count()).toBe(0);
    expect(editor.commands()).not.toContain("close_window");
  });

  test("the toast stays 1,800 ms, and a new text starts the wait again", async () => {
    const editor = await open_editor();
    const { page, fake } = editor;
    // Paused, so that only runFor moves the page's time: a busy machine's own delays between the
    // steps would otherwise count towards the 1,800 ms.
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
    const toast = page.locator(".toast");
    fake.core.on("export_image", () => "/tmp/eins.png");
    await page.keyboard.press("Control+s");
    await poll(() => toast.textContent()).toBe("Gespeichert: eins.png");
    await page.clock.runFor(1500);
    fake.core.on("export_image", () => "/tmp/zwei.png");
    await page.keyboard.press("Control+s");
    await poll(() => toast.textContent()).toBe("Gespeichert: zwei.png");
    await page.clock.runFor(1500);
    expect(await toast.textContent()).toBe("Gespeichert: zwei.png");
    await page.clock.runFor(300);
    await poll(() => toast.count()).toBe(0);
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
    await poll(() => page.locator(".toast").textContent()).toBe("Gespeichert: bild.jpg");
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
    await poll(() => page.locator(".info-item[aria-label^='Auswahl']").count()).toBe(1);
    await page.keyboard.press("Escape");
    await poll(() => page.locator(".info-item[aria-label^='Bildgröße']").count()).toBe(1);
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

describe("shots and drops", () => {
  test("a new shot replaces the annotated one; the same shot again keeps the marks", async () => {
    const editor = await open_editor();
    const { page, fake } = editor;
    await page.keyboard.press("o");
    await drag(page, [20, 20], [80, 60]);
    await poll(() => page.locator("button[title^='Widerrufen']").isEnabled()).toBe(true);
    await fake.emit("shot-ready", SHOT);
    await calls_of(editor, "shot_png", 2);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await page.locator("button[title^='Widerrufen']").isEnabled()).toBe(true);

    await fake.emit("shot-ready", { ...SHOT, id: 2, width: 60, height: 40 });
    await poll(() => page.locator(".info-item[aria-label^='Bildgröße']").getAttribute("aria-label")).toBe("Bildgröße 60×40 pt");
    expect(fake.core.calls("shot_png").map((r) => r.json)).toEqual([{ id: 1 }, { id: 1 }, { id: 2 }]);
    expect(await page.locator("button[title^='Widerrufen']").isEnabled()).toBe(false);
    expect(await page.locator("button[title='Auswahl (V)']").getAttribute("aria-pressed")).toBe("true");
  });

  test("a drop opens all dropped files; other drag events are ignored", async () => {
    const editor = await open_editor();
    const { fake } = editor;
    await poll(() => fake.core.listening("plavo://drag-drop")).toBe(1);
    await fake.emit("plavo://drag-over", { paths: ["/tmp/a.png"], position: { x: 5, y: 5 } });
    await fake.emit("plavo://drag-drop", { paths: [], position: { x: 5, y: 5 } });
    await fake.emit("plavo://drag-drop", { paths: ["/tmp/a.png", "/tmp/b.jpg", "/tmp/c.png"], position: { x: 5, y: 5 } });
    const [open] = await calls_of(editor, "open_images");
    expect(open.json).toEqual({ paths: ["/tmp/a.png", "/tmp/b.jpg", "/tmp/c.png"] });
  });

  test("without a shot the empty editor starts captures", async () => {
    const editor = await open_editor({ shot: null });
    const { page } = editor;
    await page.getByText("Noch keine Aufnahme.").waitFor();
    expect(await page.locator(".toolbar").getAttribute("data-plavo-drag-region")).toBe("");
    for (const label of ["Bereich aufnehmen", "Vollbild", "Bild öffnen …"]) await page.getByRole("button", { name: label }).click();
    await calls_of(editor, "run_action", 3);
    expect(editor.fake.core.calls("run_action").map((r) => r.json)).toEqual([
      { id: "capture-area" },
      { id: "capture-fullscreen" },
      { id: "open-file" },
    ]);
  });
});

describe("recognition, pin and colour", () => {
  test("Ctrl+Shift+T recognises the marquee inside the crop, without the marks, at scale 1", async () => {
    const editor = await open_editor();
    const { page } = editor;
    await page.keyboard.press("r");
    await page.locator("button[title='Gefüllte Fläche']").click();
    await drag(page, [20, 20], [80, 60]);
    await page.keyboard.press("v");
    // From inside the image to beyond its right and bottom edges.
    await drag(page, [150, 10], [260, 180]);
    await poll(() => page.locator(".info-item[aria-label^='Auswahl']").getAttribute("aria-label")).toBe("Auswahl 110×170 pt");
    await page.keyboard.press("Enter");
    await poll(() => page.locator(".info-item[aria-label^='Bildgröße']").getAttribute("aria-label")).toBe("Bildgröße 50×110 pt");
    await drag(page, [0, 0], [130, 60]);
    await page.keyboard.press("Control+Shift+T");
    const [recognised] = await calls_of(editor, "recognize_text");
    expect(params(recognised)).toEqual({ scale: 1 });
    const png = await decode(page, recognised.bytes!, [[0, 0], [49, 59]]);
    // The crop starts at (150, 10) and is 50 wide; the marquee reaches 60 down from there.
    expect([png.width, png.height]).toEqual([50, 60]);
    expect(png.pixels).toEqual([pattern(150, 10), pattern(199, 69)]);
  });

  test("the pin button pins the annotated image with the document scale", async () => {
    const editor = await open_editor({ shot: { ...SHOT, scale: 2 } });
    await editor.page.locator("button[title='Anpinnen (Strg+P)']").click();
    const [pinned] = await calls_of(editor, "pin_image");
    expect(params(pinned)).toEqual({ scale: 2 });
    expect((await decode(editor.page, pinned.bytes!, [])).width).toBe(200);
    expect(editor.commands()).not.toContain("close_window");
  });

  test("the colour under the pointer is read out, cycled by a click and copied by Tab", async () => {
    const editor = await open_editor();
    const { page } = editor;
    const readout = page.locator(".info-item[aria-label^='Farbe']");
    expect(await readout.getAttribute("aria-label")).toBe("Farbe —");
    await page.keyboard.press("Tab");
    await page.mouse.move(...(await at(page, 255 - 200 + 100.5, 0.5)));
    await poll(() => readout.getAttribute("aria-label")).toBe("Farbe #9B0064");
    await readout.click();
    await page.mouse.move(...(await at(page, 20.5, 30.5)));
    await poll(() => readout.getAttribute("aria-label")).toBe("Farbe 20, 30, 100");
    await page.keyboard.press("Tab");
    const [copied] = await calls_of(editor, "copy_text");
    expect(copied.json).toEqual({ text: "20, 30, 100" });
    await poll(() => page.locator(".toast").textContent()).toBe("20, 30, 100 kopiert");
    // Tab kept the focus where the click had put it.
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Farbe 20, 30, 100");
  });
});

describe("zoom and options", () => {
  test("a large capture fits the stage; zoom keys, the wheel and the read-out change it", async () => {
    const big: ShotInfo = { id: 5, width: 1600, height: 1200, scale: 2 };
    const editor = await open_editor({ shot: big });
    const { page } = editor;
    const zoom = page.locator(".info-item[aria-label^='Zoom']");
    const width = async () => (await page.locator("canvas.canvas").boundingBox())!.width;
    // Stage 800 × 408 (below the 52 px toolbar and the 40 px options bar); logical size 800 × 600.
    const fit = (408 - 64) / 600;
    await poll(() => zoom.getAttribute("aria-label")).toBe(`Zoom ${Math.round(fit * 100)} %`);
    expect(await width()).toBeCloseTo(800 * fit, 1);
    await page.keyboard.press("Control+=");
    await poll(() => zoom.getAttribute("aria-label")).toBe(`Zoom ${Math.round(fit * 125)} %`);
    await zoom.click();
    await poll(() => zoom.getAttribute("aria-label")).toBe(`Zoom ${Math.round(fit * 100)} %`);
    await zoom.click();
    await poll(() => zoom.getAttribute("aria-label")).toBe("Zoom 100 %");
    expect(await width()).toBeCloseTo(800, 1);
    await page.keyboard.press("Control+1");
    await poll(() => zoom.getAttribute("aria-label")).toBe(`Zoom ${Math.round(fit * 100)} %`);
    await page.mouse.move(400, 300);
    await page.keyboard.down("Control");
    await page.mouse.wheel(0, -100);
    await page.keyboard.up("Control");
    await poll(() => zoom.getAttribute("aria-label")).toBe(`Zoom ${Math.round(fit * Math.E * 100)} %`);
    expect(await page.locator(".stage").evaluate((s) => s.scrollTop)).toBe(0);
    // The size read-out in points and pixels.
    const size = page.locator(".info-item[aria-label^='Bildgröße']");
    expect(await size.getAttribute("aria-label")).toBe("Bildgröße 800×600 pt");
    await size.click();
    await poll(() => size.getAttribute("aria-label")).toBe("Bildgröße 1600×1200 px");
  });

  test("a selected arrow shows its own controls while the select tool stays pressed", async () => {
    const editor = await open_editor();
    const { page } = editor;
    expect(await page.locator(".options .hint").textContent()).toBe("Ziehen wählt einen Bereich · ↩ schneidet zu · Tab kopiert die Farbe");
    await page.locator("button[title='Pfeil (A)']").click();
    expect(await page.locator(".options .segmented button").allTextContents()).toEqual(["S", "M", "L", "XL", "Gefüllt", "Offen"]);
    await page.locator("button[title='Stärke 10 pt']").click();
    await drag(page, [20, 20], [120, 90]);
    await page.keyboard.press("v");
    await page.mouse.click(...(await at(page, 70, 55)));
    await poll(() => page.locator("button[title='Offene Spitze']").count()).toBe(1);
    expect(await page.locator("button[title='Auswahl (V)']").getAttribute("aria-pressed")).toBe("true");
    expect(await page.locator("button[title='Stärke 10 pt']").getAttribute("aria-pressed")).toBe("true");
    // Shift+ArrowRight moves it 10 points; Ctrl+D puts a copy 12 further on.
    await page.keyboard.press("Shift+ArrowRight");
    await page.keyboard.press("Control+d");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Control+Shift+C");
    const [exported] = await calls_of(editor, "export_image");
    const png = await decode(page, exported.bytes!, [[80, 55], [92, 67], [14, 14]]);
    expect(png.pixels).toEqual([MARK_RED, MARK_RED, pattern(14, 14)]);
  });
});

describe("typing and settings", () => {
  test("keys typed into a text mark stay in the text; Ctrl+C there exports nothing", async () => {
    const editor = await open_editor();
    const { page } = editor;
    await page.keyboard.press("t");
    await page.mouse.click(...(await at(page, 30, 30)));
    const box = page.locator("textarea.text-editor");
    await poll(() => box.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.type("rv");
    await page.keyboard.press("Control+a");
    await page.keyboard.press("Control+c");
    expect(await box.inputValue()).toBe("rv");
    expect(await page.locator("button[title='Text (T)']").getAttribute("aria-pressed")).toBe("true");
    // Escape ends the text and nothing more.
    await page.keyboard.press("Escape");
    await poll(() => box.count()).toBe(0);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(editor.commands().filter((c) => ["export_image", "close_window", "copy_text"].includes(c))).toEqual([]);
  });

  test("the colour read-out stays when a drag ends over the image and goes when the pointer leaves the canvas", async () => {
    const editor = await open_editor();
    const { page } = editor;
    const readout = page.locator(".info-item[aria-label^='Farbe']");
    await drag(page, [20.5, 30.5], [60.5, 50.5]);
    await poll(() => readout.getAttribute("aria-label")).toBe("Farbe #3C3264");
    // WebKitGTK ends the captured drag with a leave and a new enter where the button came up.
    const release = await at(page, 60.5, 50.5);
    await page.evaluate(([x, y]) => {
      const canvas = document.querySelector("canvas.canvas")!;
      for (const type of ["pointerout", "pointerleave", "pointerover", "pointerenter"]) {
        const bubbles = type === "pointerout" || type === "pointerover";
        canvas.dispatchEvent(new PointerEvent(type, { clientX: x, clientY: y, bubbles, pointerId: 1, isPrimary: true }));
      }
    }, release);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await readout.getAttribute("aria-label")).toBe("Farbe #3C3264");
    await page.mouse.move(...(await at(page, 60.5, -8)));
    await poll(() => readout.getAttribute("aria-label")).toBe("Farbe —");
  });

  test("the settings are read again when the window gains the focus", async () => {
    const editor = await open_editor({ settings: { colorFormat: "hex" } });
    const { page, fake } = editor;
    await page.mouse.move(...(await at(page, 20.5, 30.5)));
    const readout = page.locator(".info-item[aria-label^='Farbe']");
    await poll(() => readout.getAttribute("aria-label")).toBe("Farbe #141E64");
    fake.core.on("get_settings", () => ({ ...SETTINGS, colorFormat: "cssRgba", escCopies: false }));
    await fake.emit("plavo://focus", null);
    await poll(() => readout.getAttribute("aria-label")).toBe("Farbe rgba(20, 30, 100, 1)");
    await page.mouse.move(5, 5);
    await poll(() => readout.getAttribute("aria-label")).toBe("Farbe —");
    await page.keyboard.press("Escape");
    await calls_of(editor, "close_window");
    expect(editor.commands()).not.toContain("export_image");
  });
});
