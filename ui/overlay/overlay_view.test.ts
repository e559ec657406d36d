// The overlay page in Chromium, with a fake core answering its calls.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import type { MagnifierLook, PixelImage } from "../framework";
import type { OverlayInfo, SelectionMode, WindowEntry } from "../shell";
import { startPageSession, type PageSession } from "../tests/chromium";
import { FakeCoreForChromium } from "../tests/fake_core_for_chromium";
import { make_png, type Rgba } from "../tests/test_png";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});

const VIEW = { width: 400, height: 300 };
const WHITE = make_png(40, 30, () => [255, 255, 255, 255]);
// Each pixel names its place: red is x, green is y; blue alternates, so any smoothing would show.
function coordinates_png(scale: number): Uint8Array {
  return make_png(VIEW.width * scale, VIEW.height * scale, (x, y) => [x & 255, y & 255, (x + y) & 1 ? 40 : 200, 255]);
}

function overlay_info(mode: SelectionMode, scale = 1, windows: WindowEntry[] = []): OverlayInfo {
  return {
    mode,
    display: { displayId: 1, shotId: 7, frame: { x: 1920, y: 0, ...VIEW }, scale },
    windows,
  };
}

interface Overlay {
  page: Page;
  fake: FakeCoreForChromium;
  commands(): string[];
  selections(): unknown[];
}

async function open_overlay(info: OverlayInfo | null, png: () => Uint8Array | Promise<Uint8Array> = () => WHITE) {
  const page = await session.newPage();
  await page.setViewportSize(VIEW);
  const fake = new FakeCoreForChromium();
  fake.core
    .on("overlay_info", () => info)
    .on("shot_png", png)
    .on("overlay_ready", () => null)
    .on("overlay_finish", () => null);
  await fake.attach(page, session.baseUrl, "overlay-1");
  await page.goto(`${session.baseUrl}/index.html`);
  const overlay: Overlay = {
    page,
    fake,
    commands: () => fake.core.requests.map((r) => r.command),
    selections: () => fake.core.calls("overlay_finish").map((r) => (r.json as { selection: unknown }).selection),
  };
  return overlay;
}

async function until_called(overlay: Overlay, command: string) {
  await expect.poll(() => overlay.commands()).toContain(command);
}

// Pixels of what the page shows, read back through the browser's own PNG decoder.
async function shown_pixels(page: Page, points: [number, number][]): Promise<Rgba[]> {
  const shot = (await page.screenshot()).toString("base64");
  return page.evaluate(
    async ([data, at]) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
      const context = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d")!;
      context.drawImage(bitmap, 0, 0);
      return at.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data) as Rgba);
    },
    [shot, points] as const,
  );
}

async function drag(page: Page, from: [number, number], to: [number, number]) {
  await page.mouse.move(...from);
  await page.mouse.down();
  await page.mouse.move(...to, { steps: 3 });
  await page.mouse.up();
}

test("the window is shown only after the frozen image decoded, and a drag sends its area once", async () => {
  const overlay = await open_overlay(overlay_info("area"));
  const { page, fake } = overlay;
  let shownAtReady: Promise<boolean> | null = null;
  fake.core.on("overlay_ready", () => {
    shownAtReady = page.evaluate(() => document.querySelector(".overlay.mode-area") !== null);
    return null;
  });
  await until_called(overlay, "overlay_ready");
  expect(overlay.commands()).toEqual(["overlay_info", "shot_png", "overlay_ready"]);
  expect(fake.core.calls("shot_png")[0].json).toEqual({ id: 7 });
  expect(await shownAtReady).toBe(true);

  // Too narrow to count: the selection stays open.
  await drag(page, [20, 20], [21.5, 60]);
  // Beyond the window's edge the drag goes on.
  await page.mouse.move(50.5, 40.25);
  await page.mouse.down();
  await page.mouse.move(450, 320.75, { steps: 4 });
  // What the capture takes: the part inside the view, cut at its last pixel.
  await expect.poll(() => page.locator(".selection-size").textContent()).toBe("349 \u00d7 260");
  expect(await page.locator(".guide").count()).toBe(0);
  const [outside, inside, farInside] = await shown_pixels(page, [
    [20, 280],
    [100, 100],
    [60, 110],
  ]);
  expect(outside.slice(0, 3).every((c) => Math.abs(c - 184) <= 2)).toBe(true);
  expect(inside).toEqual([255, 255, 255, 255]);
  expect(farInside).toEqual([255, 255, 255, 255]);
  await page.mouse.up();
  await until_called(overlay, "overlay_finish");

  await drag(page, [10, 10], [200, 200]);
  await page.keyboard.press("Escape");
  await page.mouse.click(300, 200, { button: "right" });
  await page.evaluate(() => new Promise(requestAnimationFrame));
  expect(overlay.selections()).toEqual([{ kind: "area", rect: { x: 50.5, y: 40.25, width: 399.5, height: 280.5 } }]);
  await page.close();
});

test("in window mode the front-most window under the pointer is highlighted, labelled and picked", async () => {
  const windows: WindowEntry[] = [
    { id: 11, frame: { x: 50, y: -20, width: 200, height: 100 }, app: "Firefox", title: "Start" },
    { id: 12, frame: { x: 100, y: 40, width: 250, height: 200 }, app: "Terminal", title: "" },
  ];
  const overlay = await open_overlay(overlay_info("window", 1, windows));
  const { page } = overlay;
  await until_called(overlay, "overlay_ready");
  const shown = async () =>
    page.evaluate(() => {
      const outline = document.querySelector(".shade .outline");
      const label = document.querySelector<HTMLElement>(".selection-size");
      return {
        outline: outline && ["x", "y", "width", "height"].map((a) => Number(outline.getAttribute(a))),
        label: label && [label.textContent, label.style.left, label.style.top],
        extras: document.querySelectorAll(".guide, .loupe").length,
      };
    });

  const cases: [at: [number, number], outline: number[] | null, label: unknown[] | null][] = [
    [[150, 60], [50, -20, 200, 100], ["Firefox \u2013 Start", "58px", "0px"]],
    [[300, 200], [100, 40, 250, 200], ["Terminal", "108px", "48px"]],
    [[20, 280], null, null],
  ];
  for (const [at, outline, label] of cases) {
    await page.mouse.move(...at);
    await expect.poll(shown, { message: `${at}` }).toEqual({ outline, label, extras: 0 });
  }
  await page.mouse.click(20, 280);
  await page.mouse.click(150, 60);
  await until_called(overlay, "overlay_finish");
  await page.mouse.click(300, 200);
  await page.evaluate(() => new Promise(requestAnimationFrame));
  expect(overlay.selections()).toEqual([{ kind: "window", id: 11 }]);
  await page.close();
});

test("the magnifier shows the frozen pixels around the pointer and moves aside at the edges", async () => {
  const overlay = await open_overlay(overlay_info("ocr", 2), () => coordinates_png(2));
  const { page } = overlay;
  await until_called(overlay, "overlay_ready");
  const magnified = () =>
    page.evaluate(() => {
      const loupe = document.querySelector<HTMLElement>(".loupe")!;
      const pixels = loupe.querySelector<HTMLCanvasElement>("canvas.magnified")!.getContext("2d")!.getImageData(0, 0, 120, 120).data;
      // Off the cell's centre, where a blend with the neighbours would be seen.
      const cell = (i: number, j: number) => Array.from(pixels.slice(((8 * j + 6) * 120 + 8 * i + 6) * 4).slice(0, 4));
      return {
        at: [loupe.style.left, loupe.style.top],
        label: loupe.querySelector("span")!.textContent,
        corner: cell(0, 0),
        centre: cell(7, 7),
        last: cell(14, 14),
        framed: Array.from(pixels.slice((60 * 120 + 56) * 4).slice(0, 3)).every((c) => c >= 225),
        guides: [...document.querySelectorAll<HTMLElement>(".guide")].map((g) => g.style.top || g.style.left),
      };
    });

  await page.mouse.move(10.3, 20.7);
  await expect.poll(magnified).toEqual({
    at: ["34.3px", "44.7px"],
    label: "10, 21",
    corner: [13, 34, 40, 255],
    centre: [20, 41, 40, 255],
    last: [27, 48, 40, 255],
    framed: true,
    guides: ["20.7px", "10.3px"],
  });

  // Near the top-left corner the pixels outside the image stay black.
  await page.mouse.move(1, 1);
  await expect.poll(magnified).toMatchObject({ corner: [0, 0, 0, 255], centre: [2, 2, 200, 255] });

  await page.mouse.move(390, 290);
  await expect.poll(async () => (await magnified()).at).toEqual(["246px", "122px"]);
  await page.close();
});

test("a pointer gone to the next display leaves no guides or magnifier behind; a drag there keeps its rectangle", async () => {
  const overlay = await open_overlay(overlay_info("area"));
  const { page } = overlay;
  await until_called(overlay, "overlay_ready");
  const traces = () => page.locator(".guide, .loupe").count();
  await page.mouse.move(200, 150);
  await expect.poll(traces).toBe(3);
  await page.mouse.move(-20, 150, { steps: 2 });
  await expect.poll(traces).toBe(0);

  await page.mouse.move(300, 150, { steps: 2 });
  await page.mouse.down();
  await page.mouse.move(380, 200, { steps: 2 });
  await expect.poll(traces).toBe(1);
  await page.mouse.move(460, 220, { steps: 2 });
  await expect.poll(() => page.locator(".selection-size").textContent()).toBe("100 \u00d7 70");
  expect(await traces()).toBe(0);
  await page.mouse.up();
  await until_called(overlay, "overlay_finish");
  expect(overlay.selections()).toEqual([{ kind: "area", rect: { x: 300, y: 150, width: 160, height: 70 } }]);
  await page.close();
});

test("the size label reads what the capture takes and shows in the view; a drag from corner to corner takes the whole view", async () => {
  const label = (page: Page) =>
    page.evaluate(() => {
      const l = document.querySelector<HTMLElement>(".selection-size");
      return l && [l.textContent, l.style.left, l.style.top];
    });
  const cases: [name: string, scale: number, from: [number, number], to: [number, number], shown: unknown[], sent: object][] = [
    ["leftwards onto the other display", 1, [350, 100], [-50, 200], ["350 \u00d7 100", "0px", "74px"], { x: -50, y: 100, width: 400, height: 100 }],
    ["corner to corner", 1, [0, 0], [399, 299], ["400 \u00d7 300", "0px", "0px"], { x: 0, y: 0, width: 400, height: 300 }],
    ["back from the far corner at scale 2", 2, [399.5, 299.5], [0, 0], ["400 \u00d7 300", "0px", "0px"], { x: 0, y: 0, width: 400, height: 300 }],
  ];
  for (const [name, scale, from, to, shown, sent] of cases) {
    const overlay = await open_overlay(overlay_info("area", scale));
    const { page } = overlay;
    await until_called(overlay, "overlay_ready");
    await page.mouse.move(...from);
    await page.mouse.down();
    await page.mouse.move(...to, { steps: 3 });
    await expect.poll(() => label(page), { message: name }).toEqual(shown);
    await page.mouse.up();
    await until_called(overlay, "overlay_finish");
    expect(overlay.selections(), name).toEqual([{ kind: "area", rect: sent }]);
    await page.close();
  }
});

test("Escape before the image loaded, or a press of another button, cancels once", async () => {
  const cases: [name: string, whileLoading: boolean, cancel: (page: Page) => Promise<void>][] = [
    ["Escape while the image is loading", true, (page) => page.keyboard.press("Escape")],
    ["right button", false, (page) => page.mouse.click(100, 100, { button: "right" })],
    ["middle button", false, (page) => page.mouse.click(100, 100, { button: "middle" })],
    [
      "right button during a drag",
      false,
      async (page) => {
        await page.mouse.move(10, 10);
        await page.mouse.down();
        await page.mouse.move(100, 100, { steps: 2 });
        await page.mouse.down({ button: "right" });
        await page.mouse.up({ button: "right" });
        await page.mouse.up();
      },
    ],
  ];
  for (const [name, whileLoading, cancel] of cases) {
    let release = () => {};
    const loaded = new Promise<void>((resolve) => (release = resolve));
    const overlay = await open_overlay(overlay_info("area"), async () => {
      await loaded;
      return WHITE;
    });
    const { page } = overlay;
    if (whileLoading) {
      await until_called(overlay, "shot_png");
      await cancel(page);
      await until_called(overlay, "overlay_finish");
    }
    release();
    await until_called(overlay, "overlay_ready");
    if (!whileLoading) await cancel(page);
    await until_called(overlay, "overlay_finish");
    await cancel(page);
    await page.keyboard.press("Escape");
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(overlay.selections(), name).toEqual([{ kind: "cancel" }]);
    await page.close();
  }
});

test("without a selection, or with an image that does not decode, the window is never shown", async () => {
  const cases: [name: string, info: OverlayInfo | null, png: Uint8Array, commands: string[]][] = [
    ["no open selection", null, WHITE, ["overlay_info"]],
    ["a broken image", overlay_info("area"), new Uint8Array([1, 2, 3]), ["overlay_info", "shot_png"]],
  ];
  for (const [name, info, png, commands] of cases) {
    const overlay = await open_overlay(info, () => png);
    const errors: string[] = [];
    overlay.page.on("console", (m) => void (m.type() === "error" && errors.push(m.text())));
    await until_called(overlay, commands.at(-1)!);
    // Nothing more is to come; give a wrong call the time to show.
    await overlay.page.waitForTimeout(300);
    expect(overlay.commands(), name).toEqual(commands);
    expect(await overlay.page.locator("#root > *").count(), name).toBe(0);
    if (info) expect(errors, name).toHaveLength(1);
    await overlay.page.close();
  }
});

// A window's title has no bound; its label ends within the view, where the page draws it and where
// it posts its pixels to a window that draws the backdrop.
test("a window's long name is cut with an ellipsis so that its label ends within the view", async () => {
  const title = "Ein sehr langer Fenstertitel, ".repeat(20);
  const windows: WindowEntry[] = [
    { id: 11, frame: { x: 100, y: 40, width: 250, height: 200 }, app: "Editor", title },
    { id: 12, frame: { x: -50, y: 250, width: 100, height: 50 }, app: "Leiste", title },
  ];
  const overlay = await open_overlay(overlay_info("window", 1, windows));
  const { page } = overlay;
  await until_called(overlay, "overlay_ready");
  const label = () =>
    page.evaluate(() => {
      const shown = document.querySelector<HTMLElement>(".selection-size");
      const box = shown?.getBoundingClientRect();
      return shown && box && { text: shown.textContent ?? "", left: box.left, right: box.right };
    });
  // The second starts left of the view: its label is as wide as the view at most.
  const cases: [at: [number, number], entry: WindowEntry][] = [
    [[200, 100], windows[0]],
    [[20, 270], windows[1]],
  ];
  for (const [at, entry] of cases) {
    await page.mouse.move(...at);
    await expect.poll(async () => (await label())?.left, { message: `${at}` }).toBe(entry.frame.x + 8);
    const shown = (await label())!;
    expect(shown.text.startsWith(`${entry.app} \u2013 Ein sehr`), shown.text).toBe(true);
    expect(shown.text.endsWith("\u2026"), shown.text).toBe(true);
    // As long as fits: within a character's width of the end of its room.
    const end = Math.min(VIEW.width, shown.left + VIEW.width);
    expect(shown.right).toBeLessThanOrEqual(end);
    expect(shown.right).toBeGreaterThan(end - 20);
  }
  await page.close();

  const drawn = await session.newPage();
  await drawn.addInitScript(() => {
    const posted: { labelImage?: { x: number; width: number } | null }[] = [];
    (window as unknown as { __posted: unknown[] }).__posted = posted;
    (window as unknown as { webkit: object }).webkit = {
      messageHandlers: { plavoBackdrop: { postMessage: (m: string) => posted.push(JSON.parse(m)) } },
    };
  });
  await drawn.setViewportSize(VIEW);
  const fake = new FakeCoreForChromium();
  fake.core
    .on("overlay_info", () => overlay_info("window", 2, windows))
    .on("shot_png", () => WHITE)
    .on("overlay_ready", () => null)
    .on("overlay_finish", () => null);
  await fake.attach(drawn, session.baseUrl, "overlay-1");
  await drawn.goto(`${session.baseUrl}/index.html`);
  await expect.poll(() => fake.core.requests.map((r) => r.command)).toContain("overlay_ready");
  await drawn.mouse.move(200, 100);
  const image = () =>
    drawn.evaluate(
      () => (window as unknown as { __posted: { labelImage?: { x: number; width: number } | null }[] }).__posted.at(-1)?.labelImage,
    );
  await expect.poll(async () => (await image())?.x).toBe(108);
  const posted = (await image())!;
  expect(posted.x + posted.width).toBeLessThanOrEqual(VIEW.width);
  await drawn.close();
});

// In the program the window draws the frozen display, shade, outline, guides, labels and the
// magnifier from the marks and the look the page posts; a stand-in handler records them here.
test("where the window draws the backdrop, the page posts its marks, labels and magnifier and draws nothing", async () => {
  const windows: WindowEntry[] = [{ id: 12, frame: { x: 100, y: 40, width: 250, height: 200 }, app: "Terminal", title: "" }];
  const marks_of = async (mode: SelectionMode) => {
    const page = await session.newPage();
    await page.addInitScript(() => {
      const posted: unknown[] = [];
      (window as unknown as { __posted: unknown[] }).__posted = posted;
      (window as unknown as { webkit: object }).webkit = {
        messageHandlers: { plavoBackdrop: { postMessage: (m: string) => posted.push(JSON.parse(m)) } },
      };
    });
    await page.setViewportSize(VIEW);
    const all = () => page.evaluate(() => (window as unknown as { __posted: unknown[] }).__posted);
    let atReady = Promise.resolve<unknown[]>([]);
    const fake = new FakeCoreForChromium();
    fake.core
      .on("overlay_info", () => overlay_info(mode, 1, windows))
      .on("shot_png", () => WHITE)
      .on("overlay_ready", () => {
        atReady = all();
        return null;
      })
      .on("overlay_finish", () => null);
    await fake.attach(page, session.baseUrl, "overlay-1");
    await page.goto(`${session.baseUrl}/index.html`);
    await expect.poll(() => fake.core.requests.map((r) => r.command)).toContain("overlay_ready");
    const last = async () => (await all()).at(-1);
    return { page, all, last, atReady: (await atReady) as Posted[] };
  };
  type Posted = { labelImage: PixelImage; magnifier: { label: PixelImage }; magnifierLook?: MagnifierLook };
  // An image's pixel at (x, y), as [r, g, b, a].
  const pixel = (image: PixelImage, x: number, y: number) => {
    const bytes = Uint8Array.from(atob(image.pixels), (c) => c.charCodeAt(0));
    return [...bytes.subarray((y * image.pixelWidth + x) * 4).subarray(0, 4)];
  };
  const BACKGROUND = [0x14, 0x14, 0x16, 0xd9];
  const AREA = { fill: null, stroke: "#ffffffff", width: 1, dashes: [4, 3] };
  const WINDOW = { fill: "#3a86ff2e", stroke: "#3a86ffff", width: 3, dashes: [] };
  // Nothing of the page's own is painted, only its two label probes are there, far outside the view.
  const drawn = (page: Page) =>
    page.evaluate(() => [
      document.querySelectorAll(".overlay > :not(.label-probe), .frozen-image, .loupe:not(.label-probe), svg").length,
      document.querySelectorAll(".overlay > .label-probe").length,
    ]);

  const area = await marks_of("area");
  // Posted before the core was told the page is ready: the look, and marks of nothing yet.
  const look = area.atReady.filter((m) => m.magnifierLook).map((m) => m.magnifierLook!);
  expect(look).toMatchObject([
    {
      face: { x: -26, y: -26, width: 172, height: 172, pixelWidth: 172, pixelHeight: 172 },
      disc: { x: 0, y: 0, width: 120, height: 120, pixelWidth: 120, pixelHeight: 120 },
    },
  ]);
  const [{ face, disc }] = look;
  expect([pixel(disc, 60, 60)[3], pixel(disc, 0, 0)[3], pixel(face, 86, 25)]).toEqual([255, 0, [255, 255, 255, 255]]);
  expect(area.atReady.at(-1)).toEqual({
    highlight: null,
    outline: AREA,
    guides: null,
    guide: "#ffffff8c",
    labelImage: null,
    magnifier: null,
  });

  // Beside the pointer: the box inside the ring, the pixels around the pointer's, the
  // coordinates' label under it.
  await area.page.mouse.move(30, 40);
  const magnifier = { x: 30 + 24 + 2, y: 40 + 24 + 2, width: 120, height: 120, sourceX: 23, sourceY: 33 };
  await expect.poll(area.last).toMatchObject({
    highlight: null,
    guides: { x: 30, y: 40 },
    labelImage: null,
    magnifier: { ...magnifier, pixels: 15, size: 120, centre: "#ffffffe6", label: { pixelWidth: expect.any(Number) } },
  });
  const { label: coordinates } = ((await area.last()) as Posted).magnifier;
  expect(pixel(coordinates, 2, Math.floor(coordinates.pixelHeight / 2))).toEqual(BACKGROUND);
  // Centred under the ring, 4 px below it.
  expect(coordinates.y).toBe(magnifier.y + 120 + 2 + 4);
  expect(Math.abs(coordinates.x + coordinates.width / 2 - (magnifier.x + 60))).toBeLessThanOrEqual(1);
  expect(await drawn(area.page)).toEqual([0, 2]);

  // During a drag the size goes as pixels: its background on the left and white text further in.
  await area.page.mouse.down();
  await area.page.mouse.move(130, 90, { steps: 2 });
  await expect.poll(area.last).toMatchObject({
    highlight: { x: 30, y: 40, width: 100, height: 50 },
    guides: null,
    labelImage: { x: 30, y: 14, pixelWidth: expect.any(Number) },
    magnifier: { x: 130 + 24 + 2, sourceX: 123, sourceY: 83 },
  });
  const { labelImage: size } = (await area.last()) as Posted;
  expect(pixel(size, 3, 10)).toEqual(BACKGROUND);
  const middle = [...Array(40).keys()].map((x) => pixel(size, 8 + x, 10));
  expect(middle.some(([r, g, b]) => r > 200 && g > 200 && b > 200)).toBe(true);
  expect(await drawn(area.page)).toEqual([0, 2]);
  // Run on to the display on the left, the label stays at the view's edge.
  await area.page.mouse.move(-50, 90, { steps: 2 });
  await expect.poll(area.last).toMatchObject({ highlight: { x: -50, y: 40, width: 80, height: 50 }, labelImage: { x: 0, y: 14 } });
  // The look went once, for the one scale.
  expect((await area.all()).filter((m) => (m as Posted).magnifierLook)).toHaveLength(1);
  await area.page.close();

  const picking = await marks_of("window");
  await picking.page.mouse.move(200, 100);
  await expect
    .poll(picking.last)
    .toMatchObject({ highlight: windows[0].frame, outline: WINDOW, guides: null, magnifier: null });
  await picking.page.mouse.move(20, 280);
  await expect.poll(picking.last).toMatchObject({ highlight: null });
  await picking.page.close();
});
