import { expect, test } from "vitest";
import type { Settings, ShotInfo } from "../shell";
import { PIN_ZOOMS, drag_begins, menu_origin, pin_window_size, zoom_label, type PinZoom } from "./pin";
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
