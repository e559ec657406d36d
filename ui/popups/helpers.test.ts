import { expect, test } from "vitest";
import type { Settings, ShotInfo } from "../shell";
import {
  PIN_ZOOMS,
  anchored,
  drag_begins,
  frame_shape,
  menu_frame,
  menu_origin,
  pin_window_size,
  zoom_label,
  type PinZoom,
} from "./pin";
import { closes_on_blur } from "./thumbnail";
import { settings_with } from "./tests/popup_window";
import { welcome_shortcut_lines } from "./welcome";

test("the pin's zoom steps are labelled in percent and size the window from the image's logical size", () => {
  expect(PIN_ZOOMS.map(zoom_label)).toEqual(["50 %", "100 %", "200 %"]);
  const cases: [ShotInfo, PinZoom, { width: number; height: number }][] = [
    [{ id: 1, width: 400, height: 300, scale: 2 }, 1, { width: 200, height: 150 }],
    [{ id: 1, width: 400, height: 300, scale: 2 }, 2, { width: 400, height: 300 }],
    [{ id: 1, width: 400, height: 300, scale: 2 }, 0.5, { width: 100, height: 75 }],
    [{ id: 2, width: 301, height: 201, scale: 1 }, 0.5, { width: 150.5, height: 100.5 }],
    [{ id: 3, width: 150, height: 90, scale: 1.5 }, 2, { width: 200, height: 120 }],
  ];
  for (const [info, zoom, size] of cases) expect(pin_window_size(info, zoom), `${info.scale} ${zoom}`).toEqual(size);
});

test("the pin's menu opens at the pointer and moves in only as far as the window needs", () => {
  const menu = { width: 150, height: 170 };
  const cases: [pointer: [number, number], window: [number, number], origin: [number, number]][] = [
    [[30, 20], [400, 300], [30, 20]],
    [[390, 290], [400, 300], [250, 130]],
    [[10, 250], [400, 300], [10, 130]],
    [[380, 5], [400, 300], [250, 5]],
    // A window smaller than the menu shows its top-left part.
    [[90, 60], [120, 100], [0, 0]],
  ];
  for (const [[x, y], [width, height], [ox, oy]] of cases)
    expect(menu_origin({ x, y }, menu, { width, height }), `${x},${y} in ${width}x${height}`).toEqual({ x: ox, y: oy });
  expect([3, 4].map((dx) => drag_begins({ x: 10, y: 10 }, { x: 10 + dx, y: 10 }))).toEqual([false, true]);
});

test("a pin too small for its menu grows around the image towards where the work area has room", () => {
  const area = { x: 1920, y: 24, width: 1280, height: 1000 };
  const menu = { width: 150, height: 170 };
  const image = (x: number, y: number) => ({ x, y, width: 120, height: 60 });
  // The image is placed from the window's edges that stay put, so that it shows in its place at
  // the old size and at the new one.
  const cases: [name: string, image: ReturnType<typeof image>, pointer: [number, number], window: number[], menu: [number, number], placed: object][] = [
    ["beside the pointer", image(2000, 300), [2020, 310], [2000, 300, 170, 180], [2020, 310], { left: 0, top: 0 }],
    ["turned left at the right edge", image(3080, 300), [3100, 310], [2950, 300, 250, 180], [2950, 310], { right: 0, top: 0 }],
    ["turned up at the bottom", image(2000, 964), [2020, 1000], [2000, 830, 170, 194], [2020, 830], { left: 0, bottom: 0 }],
    ["in the bottom-right corner", image(3080, 964), [3100, 974], [2950, 804, 250, 220], [2950, 804], { right: 0, bottom: 0 }],
    // Neither beside nor before the pointer: kept inside, the window grows both ways.
    ["inside a low work area", image(2000, 30), [2020, 40], [2000, 24, 170, 170], [2020, 24], { left: 0, top: 6 }],
  ];
  for (const [name, img, [px, py], [x, y, width, height], [mx, my], placed] of cases) {
    const low = name.startsWith("inside") ? { ...area, height: 170 } : area;
    const frame = menu_frame(img, { x: px, y: py }, menu, low);
    expect(frame, name).toEqual({ window: { x, y, width, height }, image: img, menu: { x: mx, y: my, ...menu } });
    expect(anchored(img, frame), name).toEqual({ ...placed, width: 120, height: 60 });
  }
});

test("a grown pin shows its image and its menu without the menu's round corners", () => {
  const frame = menu_frame({ x: 100, y: 100, width: 2, height: 2 }, { x: 101, y: 101 }, { width: 150, height: 170 }, {
    x: 0,
    y: 0,
    width: 1920,
    height: 1080,
  });
  const shape = frame_shape(frame, 8);
  const inside = (px: number, py: number) => shape.some((r) => px >= r.x && px < r.x + r.width && py >= r.y && py < r.y + r.height);
  const cases: [point: [number, number], shown: boolean][] = [
    [[0, 0], true], // the image
    [[1, 1], true],
    [[2, 0], false], // right of the image, above the menu
    [[1, 8], true], // the menu's left edge below its corner
    [[1, 2], false], // its rounded top-left corner
    [[150, 1], false], // its rounded top-right corner
    [[146, 2], true],
    [[75, 1], true], // its top edge
    [[150, 170], false], // its rounded bottom-right corner
    [[75, 170], true],
    [[151, 100], false], // right of it
  ];
  for (const [[px, py], shown] of cases) expect(inside(px, py), `${px},${py}`).toBe(shown);
});

test("the thumbnail closes on losing the focus only when set to close automatically", () => {
  const cases: [Settings | null, boolean][] = [
    [settings_with({}, "automatic"), true],
    [settings_with({}, "manual"), false],
    [null, false],
  ];
  for (const [settings, closes] of cases) expect(closes_on_blur(settings), settings?.thumbnailClosing).toBe(closes);
});

test("the welcome rows show area, fullscreen and text recognition with their shortcuts, or a dash", () => {
  const captions = ["Bereich aufnehmen", "Vollbild aufnehmen", "Text oder QR-Code erkennen"];
  const cases: [Settings | null, string[]][] = [
    [
      settings_with({ area: "CmdOrCtrl+Shift+2", fullscreen: "CmdOrCtrl+Shift+1", ocr: "Alt+Shift+KeyT", repeatArea: "Shift+F1" }),
      ["Strg+Umschalt+2", "Strg+Umschalt+1", "Alt+Umschalt+T"],
    ],
    [settings_with({ area: "Control+Space", ocr: "Super+Digit9" }), ["Strg+Leertaste", "–", "Win+9"]],
    [null, ["–", "–", "–"]],
  ];
  for (const [settings, shortcuts] of cases)
    expect(welcome_shortcut_lines(settings)).toEqual(shortcuts.map((shortcut, i) => ({ shortcut, caption: captions[i] })));
});
