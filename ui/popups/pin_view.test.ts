// The pin page in Chromium, with a fake core answering its calls.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { ShotInfo } from "../shell";
import { startPageSession, type PageSession } from "../tests/chromium";
import { make_png } from "../tests/test_png";
import { json_of, open_popup, settle, until_sent, type PopupWindow } from "./tests/popup_window";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});

// 500 x 375 pixels at scale 1.25: the pin opens at 400 x 300 logical units.
const SHOT: ShotInfo = { id: 9, width: 500, height: 375, scale: 1.25 };
const OPENED = { width: 400, height: 300 };
const PNG = make_png(500, 375, (x, y) => [x & 255, y & 255, 90, 255]);

async function open_pin(info: ShotInfo | null = SHOT, png: Uint8Array = PNG): Promise<PopupWindow> {
  return open_popup(session, "pin-9", OPENED, (core) =>
    core
      .on("pin_shot", () => info)
      .on("shot_png", () => png)
      .on("plugin:window|start_dragging", () => null)
      .on("plugin:window|set_size", () => null)
      .on("plugin:window|set_opacity", () => null)
      .on("plugin:window|set_bounds", () => null)
      .on("export_image", () => null),
  );
}

async function loaded(pin: PopupWindow) {
  await pin.page.locator(".pin-surface img").waitFor();
}

const menu_items = (pin: PopupWindow) =>
  pin.page.evaluate(() =>
    [...document.querySelectorAll(".context-menu button")].map(
      (b) => b.textContent + (b.classList.contains("active") ? " *" : ""),
    ),
  );

async function choose(pin: PopupWindow, at: [number, number], item: string) {
  await pin.page.mouse.click(...at, { button: "right" });
  await pin.page.getByRole("menuitem", { name: item }).or(pin.page.getByRole("menuitemradio", { name: item })).click();
  await expect.poll(() => pin.page.locator(".context-menu").count()).toBe(0);
}

test("the menu opens at the pointer; a zoom resizes the window from the image's logical size and the image stretches with it", async () => {
  const pin = await open_pin();
  const { page, fake } = pin;
  await loaded(pin);
  const surface = page.locator(".pin-surface");
  expect(await surface.getAttribute("title")).toBe("Ziehen verschiebt, Rechtsklick zeigt Optionen, Doppelklick schließt");
  expect(await page.locator(".pin-surface img").getAttribute("alt")).toBe("Angepinntes Bild");

  await page.mouse.click(30, 20, { button: "right" });
  const box = await page.locator(".context-menu").boundingBox();
  expect([box?.x, box?.y]).toEqual([30, 20]);
  expect(await menu_items(pin)).toEqual(["50 %", "100 % *", "200 %", "Halbtransparent", "Kopieren", "Schließen"]);
  expect(await page.getByRole("menu").count()).toBe(1);
  await page.mouse.click(10, 10, { button: "right" });

  const cases: [item: string, size: { width: number; height: number }][] = [
    ["200 %", { width: 800, height: 600 }],
    ["50 %", { width: 200, height: 150 }],
    ["100 %", OPENED],
  ];
  for (const [item, size] of cases) {
    await page.getByRole("menuitemradio", { name: item }).click();
    await expect.poll(() => json_of(fake.core.calls("plugin:window|set_size")).at(-1), { message: item }).toEqual(size);
    // The core resizes the window; the image fills whatever size it has.
    await page.setViewportSize(size);
    await expect.poll(() => page.locator(".pin-surface img").boundingBox(), { message: item }).toEqual({ x: 0, y: 0, ...size });
    await page.mouse.click(10, 10, { button: "right" });
    expect(await menu_items(pin), item).toContain(`${item} *`);
  }
  expect(fake.core.calls("plugin:window|set_size")).toHaveLength(3);
  await page.close();
});

test("a failed resize keeps the chosen zoom and is only logged", async () => {
  const pin = await open_pin();
  const { page, fake } = pin;
  await loaded(pin);
  fake.core.on("plugin:window|set_size", () => {
    throw "Fenstergröße nicht änderbar";
  });
  await choose(pin, [10, 10], "200 %");
  await expect.poll(() => pin.errors).toEqual(["Fenstergröße nicht änderbar"]);
  await page.mouse.click(10, 10, { button: "right" });
  expect(await menu_items(pin)).toContain("200 % *");
  await page.close();
});

test("translucency toggles the window's opacity and the item's text; the open menu is opaque", async () => {
  const pin = await open_pin();
  const { page, fake } = pin;
  await loaded(pin);
  const opacities = () => json_of(fake.core.calls("plugin:window|set_opacity"));
  await choose(pin, [10, 10], "Halbtransparent");
  await expect.poll(opacities).toEqual([{ opacity: 0.5 }]);
  await page.mouse.click(10, 10, { button: "right" });
  expect(await menu_items(pin)).toContain("Deckend");
  await expect.poll(opacities).toEqual([{ opacity: 0.5 }, { opacity: 1 }]);
  await page.mouse.click(200, 250);
  await expect.poll(opacities).toEqual([{ opacity: 0.5 }, { opacity: 1 }, { opacity: 0.5 }]);
  await choose(pin, [10, 10], "Deckend");
  await settle(pin);
  // Opaque for the menu and then for good; the page itself is never made translucent.
  expect(opacities()).toEqual([{ opacity: 0.5 }, { opacity: 1 }, { opacity: 0.5 }, { opacity: 1 }]);
  expect(await page.locator(".pin").evaluate((e) => getComputedStyle(e).opacity)).toBe("1");
  await page.close();
});

test("copy sends the pinned PNG with the shot's scale; a primary press closes the menu, a press that moves drags", async () => {
  const pin = await open_pin();
  const { page, fake } = pin;
  await loaded(pin);
  await choose(pin, [50, 50], "Kopieren");
  await until_sent(pin, ["pin_shot", "shot_png", "shot_png", "export_image"]);
  const [request] = fake.core.calls("export_image");
  expect(JSON.parse(decodeURIComponent(request.headers["x-params"]))).toEqual({ scale: 1.25, target: { kind: "copy" } });
  expect(Buffer.from(request.bytes!).equals(Buffer.from(PNG))).toBe(true);
  expect(json_of(fake.core.calls("shot_png"))).toEqual([{ id: 9 }, { id: 9 }]);

  await page.mouse.click(50, 50, { button: "right" });
  await page.mouse.click(300, 200, { button: "middle" });
  expect(await page.locator(".context-menu").count()).toBe(1);
  await page.mouse.move(200, 150);
  await page.mouse.down();
  await page.mouse.up();
  await expect.poll(() => page.locator(".context-menu").count()).toBe(0);
  const drags = () => pin.commands().filter((c) => c.startsWith("plugin:window"));
  // Moves of a few pixels with the button down, or with it up, move nothing.
  await page.mouse.down();
  await page.mouse.move(202, 151);
  await page.mouse.up();
  await page.mouse.move(260, 190);
  await settle(pin);
  expect(drags()).toEqual([]);
  // Further with the button down: the window follows, once.
  await page.mouse.down();
  await page.mouse.move(265, 190);
  await page.mouse.move(300, 220);
  await page.mouse.up();
  await settle(pin);
  expect(drags()).toEqual(["plugin:window|start_dragging"]);
  await page.close();
});

// The screen of the window-placement calls: a 1280 x 1024 monitor whose work area ends 24 above its bottom.
const MONITOR = { x: 0, y: 0, width: 1280, height: 1024, workArea: { x: 0, y: 0, width: 1280, height: 1000 } };

test("a pin too small for its menu grows its window around the image, which keeps its place, and goes back when the menu closes", async () => {
  const box = (pin: PopupWindow, selector: string) => pin.page.locator(selector).boundingBox();
  type Box = { width: number; height: number };
  const cases: [name: string, at: { x: number; y: number }, grown: (menu: Box) => object][] = [
    // The menu opens at the pointer, the window grows right and down.
    ["in the open", { x: 600, y: 400 }, (m) => ({ x: 600, y: 400, width: 20 + m.width, height: 10 + m.height })],
    // Where the work area ends, the menu opens left of and above the pointer, and the window grows that way.
    [
      "in the work area's bottom-right corner",
      { x: 1160, y: 940 },
      (m) => ({ x: 1180 - m.width, y: 950 - m.height, width: 1280 - (1180 - m.width), height: 1000 - (950 - m.height) }),
    ],
  ];
  for (const [name, at, grown] of cases) {
    const pin = await open_pin();
    const { page, fake } = pin;
    fake.core.on("plugin:window|inner_position", () => at).on("plugin:window|monitor_from_point", () => MONITOR);
    await loaded(pin);
    await page.setViewportSize({ width: 120, height: 60 });
    await page.mouse.click(20, 10, { button: "right" });
    await expect.poll(() => fake.core.calls("plugin:window|set_bounds").length, { message: name }).toBe(1);
    expect(json_of(fake.core.calls("plugin:window|monitor_from_point")), name).toEqual([{ x: at.x + 20, y: at.y + 10 }]);
    const [bounds] = json_of(fake.core.calls("plugin:window|set_bounds")) as {
      x: number;
      y: number;
      width: number;
      height: number;
      shape: { x: number; y: number; width: number; height: number }[];
    }[];
    const menu = (await box(pin, ".context-menu"))!;
    expect(menu.width, name).toBeGreaterThanOrEqual(150);
    const size = { width: bounds.width, height: bounds.height };
    expect(bounds, name).toMatchObject(grown(menu));
    // The image is shaped in whole, the menu without its rounded corners.
    const image_at = { x: at.x - bounds.x, y: at.y - bounds.y };
    expect(bounds.shape[0], name).toEqual({ ...image_at, width: 120, height: 60 });
    expect(bounds.shape.length, name).toBeGreaterThan(2);

    // Before the window grows and after, the image lies where it was, at its size.
    expect(await box(pin, ".pin-surface"), name).toEqual({ x: 0, y: 0, width: 120, height: 60 });
    await page.setViewportSize(size);
    expect(await box(pin, ".pin-surface"), name).toEqual({ ...image_at, width: 120, height: 60 });
    const shown = (await box(pin, ".context-menu"))!;
    expect([shown.x >= 0, shown.y >= 0, shown.x + shown.width <= size.width, shown.y + shown.height <= size.height], name).toEqual([
      true,
      true,
      true,
      true,
    ]);

    await page.getByRole("menuitem", { name: "Kopieren" }).click();
    await expect.poll(() => fake.core.calls("export_image").length, { message: name }).toBe(1);
    expect(json_of(fake.core.calls("plugin:window|set_bounds")).at(-1), name).toEqual({ ...at, width: 120, height: 60, shape: null });
    expect(await box(pin, ".pin-surface"), name).toEqual({ ...image_at, width: 120, height: 60 });
    await page.setViewportSize({ width: 120, height: 60 });
    // Filling the window again.
    await expect.poll(() => page.locator(".pin-surface").evaluate((e) => e.style.position), { message: name }).toBe("");
    await page.close();
  }
});

test("a zoom chosen from a grown window takes the zoom's size where the image is", async () => {
  const pin = await open_pin();
  const { page, fake } = pin;
  const at = { x: 600, y: 400 };
  fake.core.on("plugin:window|inner_position", () => at).on("plugin:window|monitor_from_point", () => MONITOR);
  await loaded(pin);
  await page.setViewportSize({ width: 120, height: 60 });
  await page.mouse.click(30, 20, { button: "right" });
  await expect.poll(() => fake.core.calls("plugin:window|set_bounds").length).toBe(1);
  const [grown] = json_of(fake.core.calls("plugin:window|set_bounds")) as { width: number; height: number }[];
  await page.setViewportSize({ width: grown.width, height: grown.height });
  await page.getByRole("menuitemradio", { name: "200 %" }).click();
  await expect.poll(() => json_of(fake.core.calls("plugin:window|set_bounds")).at(-1)).toEqual({ ...at, width: 800, height: 600, shape: null });
  expect(fake.core.calls("plugin:window|set_size")).toHaveLength(0);
  await page.setViewportSize({ width: 800, height: 600 });
  await expect.poll(() => page.locator(".pin-surface img").boundingBox()).toEqual({ x: 0, y: 0, width: 800, height: 600 });
  await page.close();
});

test("the menu's items tell hover from the active zoom; the surface has no title while the menu is open", async () => {
  const pin = await open_pin();
  const { page } = pin;
  await loaded(pin);
  const title = () => page.locator(".pin-surface").getAttribute("title");
  await page.mouse.click(20, 10, { button: "right" });
  expect(await title()).toBeNull();
  const background = (name: string) =>
    page.getByRole("menuitemradio", { name }).evaluate((b) => getComputedStyle(b).backgroundColor);
  const plain = await background("200 %");
  await page.getByRole("menuitemradio", { name: "50 %" }).hover();
  const hovered = await background("50 %");
  const active = await background("100 %");
  expect(new Set([plain, hovered, active]).size).toBe(3);
  await page.mouse.click(300, 250);
  await expect.poll(title).toBe("Ziehen verschiebt, Rechtsklick zeigt Optionen, Doppelklick schließt");
  await page.close();
});

test("a double click, Escape or the menu's close ends the pin; Escape also while it stays empty, and closes an open menu first", async () => {
  const cases: [name: string, info: ShotInfo | null, png: Uint8Array, close: (pin: PopupWindow) => Promise<void>][] = [
    ["double click", SHOT, PNG, (pin) => pin.page.mouse.dblclick(100, 100)],
    ["Escape", SHOT, PNG, (pin) => pin.page.keyboard.press("Escape")],
    [
      "Escape with the menu open, then again",
      SHOT,
      PNG,
      async (pin) => {
        await pin.page.mouse.click(10, 10, { button: "right" });
        await pin.page.locator(".context-menu").waitFor();
        await pin.page.keyboard.press("Escape");
        await expect.poll(() => pin.page.locator(".context-menu").count()).toBe(0);
        await settle(pin);
        expect(pin.fake.core.calls("close_window")).toHaveLength(0);
        await pin.page.keyboard.press("Escape");
      },
    ],
    [
      "Schließen",
      SHOT,
      PNG,
      async (pin) => {
        await pin.page.mouse.click(10, 10, { button: "right" });
        await pin.page.getByRole("menuitem", { name: "Schließen" }).click();
      },
    ],
    ["Escape without a shot", null, PNG, (pin) => pin.page.keyboard.press("Escape")],
    ["Escape with a broken image", SHOT, new Uint8Array([1, 2, 3]), (pin) => pin.page.keyboard.press("Escape")],
  ];
  for (const [name, info, png, close] of cases) {
    const pin = await open_pin(info, png);
    await expect.poll(() => pin.commands(), { message: name }).toContain(info ? "shot_png" : "pin_shot");
    if (png === PNG && info) await loaded(pin);
    else {
      await settle(pin);
      expect(await pin.page.locator("#root > *").count(), name).toBe(0);
      expect(pin.errors, name).toHaveLength(info ? 1 : 0);
    }
    await close(pin);
    await expect.poll(() => pin.fake.core.calls("close_window").length, { message: name }).toBe(1);
    // The clicks of a double click do not hand the pointer to the window manager.
    expect(pin.fake.core.calls("plugin:window|start_dragging"), name).toHaveLength(0);
    await pin.page.close();
  }
});
