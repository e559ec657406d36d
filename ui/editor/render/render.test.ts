// The renderer and the exports in real Chromium, through the fixture page.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { startPageSession, type PageSession } from "../../tests/chromium";
import { new_doc } from "../model/doc";
import type { Doc, Mark, Rect } from "../model/types";
import type { RenderUi } from "./decorations";
import type { EditorFixture, ImageSpec, Pixel, XY } from "./tests/fixture";

let session: PageSession;
let page: Page;

beforeAll(async () => {
  session = await startPageSession();
  page = await session.newPage();
  await page.goto(`${session.baseUrl}/editor/render/tests/fixture.html`);
  await page.waitForFunction(() => window.editorFixture !== undefined);
});
afterAll(async () => {
  await session?.close();
});

type Fn = EditorFixture;
function call<K extends keyof Fn>(name: K, ...args: Parameters<Fn[K]>): Promise<Awaited<ReturnType<Fn[K]>>> {
  return page.evaluate(
    ({ name, args }) => (window.editorFixture[name] as (...a: unknown[]) => unknown)(...args),
    { name, args: args as unknown[] },
  ) as Promise<Awaited<ReturnType<Fn[K]>>>;
}

const white: ImageSpec = { width: 200, height: 100, pattern: "white" };
const gradient: ImageSpec = { width: 200, height: 100, pattern: "gradient" };
const gradientAt = (x: number, y: number): Pixel => [x % 256, (2 * y) % 256, (x + y) % 256, 255];
const doc = (marks: Mark[], scale = 1, crop?: Rect): Doc => ({ ...new_doc(200, 100, scale), marks, ...(crop ? { crop } : {}) });
const view = (image: ImageSpec, d: Doc, points: XY[], ui: RenderUi | null = null, viewScale = 1) =>
  call("render", image, d, ui, viewScale, points);
const ui = (patch: Partial<RenderUi>): RenderUi => ({ editingId: null, selectedId: null, selection: null, ...patch });

const near = (actual: Pixel, expected: number[], slack = 2) =>
  expected.every((v, i) => Math.abs(actual[i] - v) <= slack);
const isBlue = (p: Pixel) => p[2] - p[0] > 60;

const conceal = (id: string, rect: Rect, mode: "pixelate" | "blur"): Mark => ({ id, kind: "conceal", rect, mode });
const spotlight = (id: string, rect: Rect): Mark => ({ id, kind: "spotlight", rect });

describe("painting order", () => {
  test("a conceal listed over an arrow still lies under it, and pixelates into 13 x 5 cells", async () => {
    const arrow: Mark = { id: "a", kind: "arrow", from: { x: 70, y: 50 }, to: { x: 190, y: 50 }, color: "#2a9d8f", size: 8, arrowStyle: "solid" };
    const hidden = conceal("c", { x: 40, y: 20, width: 100, height: 40 }, "pixelate");
    const row: XY[] = Array.from({ length: 100 }, (_, i) => [40 + i, 25]);
    const column: XY[] = Array.from({ length: 40 }, (_, i) => [45, 20 + i]);
    const { pixels } = await view(gradient, doc([arrow, hidden]), [[80, 50], ...row, ...column, [150, 25]]);
    expect(pixels[0]).toEqual([0x2a, 0x9d, 0x8f, 255]);
    const runs = (ps: Pixel[]) => ps.filter((p, i) => i === 0 || p.join() !== ps[i - 1].join()).length;
    expect(runs(pixels.slice(1, 101))).toBe(13);
    expect(runs(pixels.slice(101, 141))).toBe(5);
    expect(pixels[141]).toEqual(gradientAt(150, 25));
  });

  test("a conceal over another conceal works on the captured image, not on the first one", async () => {
    const rect = { x: 30, y: 10, width: 100, height: 40 };
    const points: XY[] = Array.from({ length: 50 }, (_, i) => [30 + 2 * i, 10 + (i % 40)]);
    const both = await view(gradient, doc([conceal("a", rect, "blur"), conceal("b", rect, "pixelate")]), points);
    const alone = await view(gradient, doc([conceal("b", rect, "pixelate")]), points);
    expect(both.pixels).toEqual(alone.pixels);
    const blurred = await view(gradient, doc([conceal("a", rect, "blur")]), points);
    expect(blurred.pixels).not.toEqual(alone.pixels);
  });

  test("highlights multiply the image and lie under the spotlight dimming and the shapes", async () => {
    const highlight: Mark = { id: "h", kind: "highlight", rect: { x: 0, y: 0, width: 100, height: 100 }, color: "#ffe74c" };
    const box: Mark = { id: "r", kind: "rect", rect: { x: 60, y: 40, width: 30, height: 30 }, color: "#3a86ff", size: 4, fill: "filled" };
    const lit = spotlight("s", { x: 0, y: 0, width: 50, height: 100 });
    const grey: ImageSpec = { width: 200, height: 100, pattern: "grey" };
    const { pixels } = await view(grey, doc([box, lit, highlight]), [[20, 50], [70, 20], [75, 55], [150, 50]]);
    expect(near(pixels[0], [128, 116, 38, 255])).toBe(true);
    expect(near(pixels[1], [58, 52, 17, 255])).toBe(true);
    expect(pixels[2]).toEqual([0x3a, 0x86, 0xff, 255]);
    expect(near(pixels[3], [58, 58, 58, 255])).toBe(true);
  });

  test("spotlights leave their rounded rectangles clear and their overlap dimmed", async () => {
    const d = doc([spotlight("a", { x: 20, y: 20, width: 60, height: 60 }), spotlight("b", { x: 60, y: 20, width: 60, height: 60 })], 2);
    const { pixels } = await view(white, d, [[40, 50], [100, 50], [70, 50], [150, 50], [20, 20], [28, 21]]);
    const dim = [115, 115, 115, 255];
    expect(pixels.map((p) => (near(p, dim) ? "dim" : near(p, [255, 255, 255, 255]) ? "clear" : "edge"))).toEqual([
      "clear", "clear", "dim", "dim", "dim", "clear",
    ]);
  });
});

describe("sizes follow the document's scale, decorations the zoom", () => {
  const line: Mark = { id: "l", kind: "line", from: { x: 50, y: 10 }, to: { x: 50, y: 90 }, color: "#00ff00", size: 4, dashed: false };
  const green = [0, 255, 0, 255];
  const across: XY[] = [[46, 50], [47, 50], [52, 50], [53, 50]];

  test("at scale 1.5 and zoom 100 % a line of size 4 is 6 image pixels wide, its handles 12", async () => {
    const d = doc([line], 1.5);
    const { pixels } = await view(white, d, [...across, [54, 14], [56, 14], [59, 14]], ui({ selectedId: "l" }), 2 / 3);
    expect(pixels.slice(0, 4).map((p) => near(p, green, 0))).toEqual([false, true, true, false]);
    expect(near(pixels[4], [255, 255, 255, 255], 0)).toBe(true);
    expect(isBlue(pixels[5])).toBe(true);
    expect(isBlue(pixels[6])).toBe(false);
    const exported = await call("export", white, d, [...across, [56, 14]]);
    expect(exported.pixels.slice(0, 4).map((p) => near(p, green, 0))).toEqual([false, true, true, false]);
    expect(isBlue(exported.pixels[4])).toBe(false);
  });

  test.each<[string, number, number, XY, XY]>([
    // head s = min(0.6 L, 4 w + 8) with w = 4: 24 long and 24 wide at L = 180, 18 at L = 30
    ["of length 180 has a head of 24", 10, 190, [168, 59], [164, 59]],
    ["of length 30 has a head of 18", 100, 130, [113, 57], [110, 57]],
  ])("a solid arrow %s", async (_name, fromX, toX, inHead, beforeHead) => {
    const arrow: Mark = { id: "a", kind: "arrow", from: { x: fromX, y: 50 }, to: { x: toX, y: 50 }, color: "#8338ec", size: 4, arrowStyle: "solid" };
    const { pixels } = await view(white, doc([arrow]), [inHead, beforeHead]);
    expect(pixels[0]).toEqual([0x83, 0x38, 0xec, 255]);
    expect(near(pixels[1], [0x83, 0x38, 0xec, 255], 60)).toBe(false);
  });

  test("a selected counter gets a dashed box, a marquee shades the crop outside it", async () => {
    const counter: Mark = { id: "c", kind: "counter", center: { x: 50, y: 50 }, color: "#e5383b", size: 4, value: 7 };
    // radius 20: disc, white ring of width 2.4 at the edge, box 4 pixels outside
    const selected = await view(white, doc([counter]), [[36, 40], [70, 50], [74, 50], [50, 26]], ui({ selectedId: "c" }));
    expect(selected.pixels[0]).toEqual([0xe5, 0x38, 0x3b, 255]);
    expect(near(selected.pixels[1], [255, 255, 255, 255], 0)).toBe(true);
    expect(isBlue(selected.pixels[2])).toBe(true);
    const marquee = await view(white, doc([]), [[10, 10], [120, 50]], ui({ selection: { x: 100, y: 20, width: 50, height: 50 } }));
    expect(near(marquee.pixels[0], [166, 166, 166, 255])).toBe(true);
    expect(marquee.pixels[1]).toEqual([255, 255, 255, 255]);
  });

  test("a counter of size 10 has radius 35", async () => {
    const counter: Mark = { id: "c", kind: "counter", center: { x: 100, y: 50 }, color: "#111111", size: 10, value: 2 };
    const { pixels } = await view(white, doc([counter]), [[100, 18], [100, 12]]);
    expect(pixels[0]).toEqual([0x11, 0x11, 0x11, 255]);
    expect(pixels[1][0]).toBeGreaterThan(200);
  });
});

describe("texts", () => {
  const text = (id: string, value: string, textStyle: "plain" | "label"): Mark => ({
    id, kind: "text", origin: { x: 20, y: 10 }, text: value, color: "#8338ec", size: 20, textStyle,
  });

  test("bounds at scale 1.5: 30 px font, 37.5 per line, label margin 10.5, at least 15 wide", async () => {
    const { textBounds } = await view(white, doc([text("dot", ".", "plain"), text("two", "Ab\n", "plain"), text("lab", "Ab", "label")], 1.5), []);
    expect(textBounds.dot).toEqual({ x: 20, y: 10, width: 15, height: 37.5 });
    expect(textBounds.two.height).toBe(75);
    expect(textBounds.two.width).toBeGreaterThan(15);
    expect(textBounds.lab.height).toBeCloseTo(37.5 + 21, 9);
    expect(textBounds.lab.width - 21).toBeCloseTo(textBounds.two.width, 9);
  });

  test("the text being edited is left out of the view and painted in the export", async () => {
    const d = doc([text("t", "Hallo", "label")]);
    const shown = await view(white, d, [[23, 20]], ui({ editingId: "t" }));
    expect(shown.pixels[0]).toEqual([255, 255, 255, 255]);
    expect(shown.textBounds).toEqual({});
    const painted = await view(white, d, [[23, 20]], ui({}));
    expect(painted.pixels[0]).toEqual([0x83, 0x38, 0xec, 255]);
    const exported = await call("export", white, d, [[23, 20]]);
    expect(exported.pixels[0]).toEqual([0x83, 0x38, 0xec, 255]);
  });
});

describe("exports and pixel read-out", () => {
  test("a document cropped to {10, 5, 41, 21} exports a 41 x 21 PNG from (10, 5) without decorations", async () => {
    const crop = { x: 10, y: 5, width: 41, height: 21 };
    const exported = await call("export", gradient, doc([], 1, crop), [[0, 0], [40, 20]]);
    expect([exported.width, exported.height]).toEqual([41, 21]);
    expect(exported.pixels).toEqual([gradientAt(10, 5), gradientAt(50, 25)]);
    const shown = await view(gradient, doc([], 1, crop), [[10, 5], [50, 25]]);
    expect(shown.pixels).toEqual(exported.pixels);
  });

  test("a region export copies the image as captured", async () => {
    const exported = await call("exportRegion", gradient, { x: 3, y: 4, width: 10, height: 6 }, [[0, 0], [9, 5]]);
    expect([exported.width, exported.height]).toEqual([10, 6]);
    expect(exported.pixels).toEqual([gradientAt(3, 4), gradientAt(12, 9)]);
  });

  test("the sampler floors coordinates and gives nothing outside the image", async () => {
    const samples = await call("sample", gradient, [[-0.5, 10], [200, 10], [10.9, 3.2], [199, 99], [5, 100]]);
    expect(samples).toEqual([null, null, { r: 10, g: 6, b: 13 }, { r: 199, g: 198, b: 42 }, null]);
  });

  test("an unknown mark kind raises the unexpected-case error", async () => {
    const bogus = { id: "x", kind: "sticker" } as unknown as Mark;
    await expect(view(white, doc([bogus]), [])).rejects.toThrow("Unerwarteter Fall");
  });
});
