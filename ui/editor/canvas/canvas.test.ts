// The canvas and its text box in real Chromium, driven by real mouse and keyboard input.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import type { Page } from "playwright-core";
import { startPageSession, type PageSession } from "../../tests/chromium";
import type { EditorAction, Mark, Point } from "../model/types";
import type { CanvasFixture, MountSpec } from "./tests/fixture";

let session: PageSession;
let page: Page;

beforeAll(async () => {
  session = await startPageSession();
  page = await session.newPage();
  await page.goto(`${session.baseUrl}/editor/canvas/tests/fixture.html`);
  await page.waitForFunction(() => window.canvasFixture !== undefined);
});
afterAll(async () => {
  await session?.close();
});

let viewScale = 1;
async function mount(patch: Partial<MountSpec>) {
  const spec: MountSpec = { width: 200, height: 120, scale: 1, viewScale: 1, tool: "select", marks: [], ...patch };
  viewScale = spec.viewScale;
  await page.evaluate((s) => window.canvasFixture.mount(s), spec);
  await page.waitForFunction(() => window.canvasFixture.current !== null && document.querySelector("canvas.canvas"));
}
const state = () => page.evaluate(() => window.canvasFixture.state());
const send = (action: EditorAction) => page.evaluate((a) => window.canvasFixture.send(a), action);
const pixels = (points: [number, number][]) => page.evaluate((p) => window.canvasFixture.pixels(p), points);
const fixture = <K extends keyof CanvasFixture>(key: K) =>
  page.evaluate((k) => window.canvasFixture[k], key) as Promise<CanvasFixture[K]>;

/** The screen position of an image point of the uncropped document. */
async function screen(p: Point): Promise<Point> {
  const box = (await page.locator("canvas.canvas").boundingBox())!;
  return { x: box.x + p.x * viewScale, y: box.y + p.y * viewScale };
}
async function drag(from: Point, to: Point, steps = 5) {
  const a = await screen(from);
  const b = await screen(to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps });
  await page.mouse.up();
}
async function click(p: Point) {
  const s = await screen(p);
  await page.mouse.click(s.x, s.y);
}

const red: [number, number, number] = [0xe5, 0x38, 0x3b];
const image = (x: number, y: number): [number, number, number] => [x, y, 128];
const filled: Mark = { id: "m", kind: "rect", rect: { x: 20, y: 20, width: 40, height: 30 }, color: "#e5383b", size: 2, fill: "filled" };

describe("drawing", () => {
  test("a rectangle drag at view scale 2 adds one selected rectangle in image pixels", async () => {
    await mount({ tool: "rect", viewScale: 2 });
    expect(await page.locator("canvas.canvas").evaluate((c) => getComputedStyle(c).cursor)).toBe("crosshair");
    await drag({ x: 30, y: 20 }, { x: 90, y: 70 }, 8);
    const s = await state();
    expect(s.doc.marks).toHaveLength(1);
    expect(s.doc.marks[0]).toMatchObject({ kind: "rect", rect: { x: 30, y: 20, width: 60, height: 50 } });
    expect(s.selectedId).toBe(s.doc.marks[0].id);
    expect(s.past).toHaveLength(1);
    const [edge, inside] = await pixels([[30, 35], [60, 45]]);
    expect(edge).toEqual(red);
    expect(inside).toEqual(image(60, 45));
  });

  test("a click with the rectangle tool adds nothing, and its step undoes to the same picture", async () => {
    await mount({ tool: "rect", marks: [filled] });
    await click({ x: 120, y: 80 });
    const s = await state();
    expect(s.doc.marks).toEqual([filled]);
    expect(s.past).toHaveLength(1);
    await send({ type: "undo" });
    expect((await state()).doc.marks).toEqual([filled]);
    expect(await pixels([[120, 80]])).toEqual([image(120, 80)]);
  });

  test("a drag continues outside the canvas and draws beyond the crop", async () => {
    await mount({ tool: "oval" });
    await drag({ x: 150, y: 80 }, { x: 260, y: 170 });
    expect((await state()).doc.marks[0]).toMatchObject({ kind: "oval", rect: { x: 150, y: 80, width: 110, height: 90 } });
  });
});

describe("selecting, moving and resizing", () => {
  test("dragging a mark moves it in one undo step", async () => {
    await mount({ tool: "arrow", marks: [filled] });
    await drag({ x: 40, y: 30 }, { x: 110, y: 60 }, 10);
    const s = await state();
    expect(s.doc.marks).toEqual([{ ...filled, rect: { ...filled.rect, x: 90, y: 50 } }]);
    expect([s.selectedId, s.past.length]).toEqual(["m", 1]);
    expect(await pixels([[100, 60], [30, 30]])).toEqual([red, image(30, 30)]);
    await send({ type: "undo" });
    expect((await state()).doc.marks).toEqual([filled]);
    expect(await pixels([[100, 60], [30, 30]])).toEqual([image(100, 60), red]);
  });

  test("pointer events arriving before the page renders again each build on the one before", async () => {
    await mount({ marks: [filled] });
    const start = await screen({ x: 40, y: 30 });
    await page.evaluate(({ x, y }) => {
      const canvas = document.querySelector("canvas.canvas")!;
      const fire = (type: string, dx: number, buttons: number) =>
        canvas.dispatchEvent(new PointerEvent(type, {
          bubbles: true, pointerId: 1, pointerType: "mouse", isPrimary: true, button: type === "pointermove" ? -1 : 0,
          buttons, clientX: x + dx, clientY: y,
        }));
      // One task: no render in between.
      fire("pointerdown", 0, 1);
      for (const dx of [10, 20, 30]) fire("pointermove", dx, 1);
      fire("pointerup", 30, 0);
    }, start);
    const s = await state();
    expect(s.doc.marks[0]).toMatchObject({ rect: { x: 50, y: 20 } });
    expect([s.selectedId, s.past.length]).toEqual(["m", 1]);
  });

  test("a click selects a mark without a step, then its corner handle resizes it", async () => {
    await mount({ marks: [filled] });
    await click({ x: 40, y: 30 });
    expect(await state()).toMatchObject({ selectedId: "m", past: [] });
    await drag({ x: 61, y: 51 }, { x: 100, y: 90 });
    const s = await state();
    expect(s.doc.marks[0]).toMatchObject({ rect: { x: 20, y: 20, width: 80, height: 70 } });
    expect(s.past).toHaveLength(1);
  });

  test("a marquee on empty space stays when large enough and goes when too thin", async () => {
    await mount({ marks: [filled] });
    await drag({ x: 100, y: 10 }, { x: 160, y: 90 });
    expect((await state()).selection).toEqual({ x: 100, y: 10, width: 60, height: 80 });
    await drag({ x: 100, y: 10 }, { x: 102, y: 90 });
    expect((await state()).selection).toBeNull();
  });
});

describe("texts", () => {
  test("a text is typed in place, and a double click opens it again", async () => {
    await mount({ tool: "text" });
    expect(await page.locator("canvas.canvas").evaluate((c) => getComputedStyle(c).cursor)).toBe("text");
    await click({ x: 30, y: 30 });
    const box = page.locator("textarea.text-editor");
    await expect.poll(() => box.evaluate((el) => el === document.activeElement)).toBe(true);
    const canvasBox = (await page.locator("canvas.canvas").boundingBox())!;
    expect(await box.boundingBox()).toMatchObject({ x: canvasBox.x + 30, y: canvasBox.y + 30 });
    await page.keyboard.type("Hallo");
    await page.keyboard.press("Enter");
    await page.keyboard.type("Wel");
    await page.keyboard.press("Delete");
    expect(await box.evaluate((el: HTMLTextAreaElement) => [el.cols, el.rows])).toEqual([6, 2]);
    await page.keyboard.press("Escape");
    expect(await box.count()).toBe(0);
    const s = await state();
    expect(s.doc.marks[0]).toMatchObject({ kind: "text", text: "Hallo\nWel" });
    expect([s.editingId, s.selectedId]).toEqual([null, s.doc.marks[0].id]);
    expect(await fixture("windowKeys")).toEqual([]);
    // The first painted line holds the text colour somewhere.
    const row = await pixels(Array.from({ length: 40 }, (_, i) => [30 + i, 38] as [number, number]));
    expect(row).toContainEqual(red);

    await send({ type: "select", id: null });
    const at = await screen({ x: 40, y: 38 });
    await page.mouse.dblclick(at.x, at.y);
    await expect.poll(() => box.count()).toBe(1);
    expect(await box.inputValue()).toBe("Hallo\nWel");
    await page.keyboard.type("Neu");
    // A press elsewhere ends this box before it places the next text.
    await click({ x: 120, y: 80 });
    await expect.poll(async () => (await state()).doc.marks.map((m) => m.kind === "text" && m.text)).toEqual(["Neu", ""]);
    const next = await state();
    expect(next.editingId).toBe(next.doc.marks[1].id);
    await expect.poll(() => box.evaluate((el) => el === document.activeElement)).toBe(true);
  });

  test("a text box ended by Meta+Enter with only spaces removes its text, the placing step stays", async () => {
    await mount({ tool: "text" });
    await click({ x: 30, y: 30 });
    await page.keyboard.type("   ");
    await page.keyboard.press("Meta+Enter");
    expect(await page.locator("textarea.text-editor").count()).toBe(0);
    const s = await state();
    expect(s.doc.marks).toEqual([]);
    expect(s.past).toHaveLength(1);
  });
});

test("the colour under the pointer is the captured pixel's, also while dragging, and none after leaving", async () => {
  await mount({ tool: "rect", marks: [filled], viewScale: 0.5 });
  const a = await screen({ x: 40, y: 30 });
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  const b = await screen({ x: 150, y: 100 });
  await page.mouse.move(b.x, b.y);
  await page.mouse.up();
  await page.mouse.move(b.x + 300, b.y);
  const colors = await fixture("colors");
  expect(colors.slice(0, 2)).toEqual([{ r: 40, g: 30, b: 128 }, { r: 150, g: 100, b: 128 }]);
  expect(colors.at(-1)).toBeNull();
});
