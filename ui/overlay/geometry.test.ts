import { describe, expect, test } from "vitest";
import type { Rect, SelectionMode, WindowEntry } from "../shell";
import {
  drag_rect,
  guides_shown,
  loupe_label,
  loupe_position,
  loupe_source,
  release_selection,
  shade_path,
  size_label,
  window_at,
  window_label,
  type Point,
  type Size,
} from "./geometry";

function entry(id: number, x: number, y: number, width: number, height: number, app = "App", title = ""): WindowEntry {
  return { id, frame: { x, y, width, height }, app, title };
}

// Front-most first: 1 lies over 2 where they overlap.
const WINDOWS = [entry(1, 100, 100, 200, 100), entry(2, 150, 50, 300, 300), entry(3, -40, 0, 80, 60)];

describe("drag rectangle", () => {
  const view = { width: 400, height: 300 };
  test.each<[string, Point | null, Point | null, Rect | null]>([
    ["down and right", { x: 10, y: 20 }, { x: 30.5, y: 25 }, { x: 10, y: 20, width: 20.5, height: 5 }],
    ["up and left", { x: 30, y: 40 }, { x: 12.25, y: 1 }, { x: 12.25, y: 1, width: 17.75, height: 39 }],
    ["beyond the window's edge", { x: 5, y: 5 }, { x: -3, y: 9 }, { x: -3, y: 5, width: 8, height: 4 }],
    ["onto the next display, as measured", { x: 300, y: 10 }, { x: 460, y: 20 }, { x: 300, y: 10, width: 160, height: 10 }],
    ["corner to corner", { x: 0, y: 0 }, { x: 399, y: 299 }, { x: 0, y: 0, width: 400, height: 300 }],
    ["from the far corner back", { x: 399.5, y: 299.5 }, { x: 0, y: 0 }, { x: 0, y: 0, width: 400, height: 300 }],
    ["into the last column only", { x: 100, y: 50 }, { x: 399, y: 298.5 }, { x: 100, y: 50, width: 300, height: 248.5 }],
    ["no start", null, { x: 1, y: 1 }, null],
    ["no pointer", { x: 1, y: 1 }, null, null],
  ])("%s", (_, start, pointer, expected) => {
    expect(drag_rect(start, pointer, view)).toEqual(expected);
  });
});

describe("window under the pointer", () => {
  test.each<[string, SelectionMode, Point | null, number | null]>([
    ["the front-most of two overlapping", "window", { x: 160, y: 120 }, 1],
    ["the one behind, outside the front one", "window", { x: 400, y: 300 }, 2],
    ["left and top edges belong to the frame", "window", { x: 100, y: 100 }, 1],
    ["right and bottom edges do not", "window", { x: 450, y: 350 }, null],
    ["a frame that starts left of the display", "window", { x: 0, y: 10 }, 3],
    ["nothing there", "window", { x: 10, y: 200 }, null],
    ["no pointer yet", "window", null, null],
    ["area mode picks no window", "area", { x: 160, y: 120 }, null],
    ["ocr mode picks no window", "ocr", { x: 160, y: 120 }, null],
  ])("%s", (_, mode, pointer, id) => {
    expect(window_at(mode, WINDOWS, pointer)?.id ?? null).toBe(id);
  });
});

test.each<[SelectionMode, Point | null, Rect | null, boolean]>([
  ["area", { x: 1, y: 2 }, null, true],
  ["ocr", { x: 1, y: 2 }, null, true],
  ["area", null, null, false],
  ["area", { x: 1, y: 2 }, { x: 0, y: 0, width: 1, height: 2 }, false],
  ["window", { x: 1, y: 2 }, null, false],
])("guides in mode %s, pointer %j, drag %j: %s", (mode, pointer, drag, shown) => {
  expect(guides_shown(mode, pointer, drag)).toBe(shown);
});

describe("what a release chooses", () => {
  const window = WINDOWS[0];
  test.each<[string, Rect | null, WindowEntry | null, unknown]>([
    ["a drag of 2 x 2", { x: 3, y: 4, width: 2, height: 2 }, null, { kind: "area", rect: { x: 3, y: 4, width: 2, height: 2 } }],
    ["fractions as measured", { x: 0.5, y: 1.25, width: 99.5, height: 80.75 }, null, { kind: "area", rect: { x: 0.5, y: 1.25, width: 99.5, height: 80.75 } }],
    ["too narrow, nothing under it", { x: 3, y: 4, width: 1.5, height: 40 }, null, null],
    ["too low, nothing under it", { x: 3, y: 4, width: 40, height: 1.9 }, null, null],
    ["a click without a window", { x: 3, y: 4, width: 0, height: 0 }, null, null],
    ["a click on a window", { x: 3, y: 4, width: 0, height: 0 }, window, { kind: "window", id: 1 }],
    ["a release without a press, on a window", null, window, { kind: "window", id: 1 }],
    ["a drag over a window still sends the area", { x: 3, y: 4, width: 2, height: 5 }, window, { kind: "area", rect: { x: 3, y: 4, width: 2, height: 5 } }],
  ])("%s", (_, drag, under, expected) => {
    expect(release_selection(drag, under)).toEqual(expected);
  });
});

test.each<[Rect | null, string]>([
  [null, "M0 0H1920V1080H0Z"],
  [{ x: 10.5, y: 20, width: 30, height: 40.25 }, "M0 0H1920V1080H0ZM10.5 20h30v40.25h-30Z"],
])("shade with highlight %j", (highlight, d) => {
  expect(shade_path({ width: 1920, height: 1080 }, highlight)).toBe(d);
});

describe("labels", () => {
  // What the capture of the drag holds, on the left display (1920 x 1080) or the right one.
  const LEFT = { width: 1920, height: 1080 };
  const RIGHT = { width: 1280, height: 1024 };
  test.each<[string, Rect, Size, number, string, Point]>([
    ["rounded", { x: 10, y: 100, width: 99.5, height: 80.49 }, LEFT, 1, "100 \u00d7 80", { x: 10, y: 74 }],
    ["near the top", { x: 10, y: 12, width: 2, height: 2 }, LEFT, 1, "2 \u00d7 2", { x: 10, y: 0 }],
    ["onto the right display", { x: 1500, y: 300, width: 1000, height: 500 }, LEFT, 1, "420 \u00d7 500", { x: 1500, y: 274 }],
    ["below both displays", { x: 1800, y: 900, width: 150, height: 180 }, LEFT, 1, "120 \u00d7 180", { x: 1800, y: 874 }],
    ["onto the left display", { x: -420, y: 300, width: 1000, height: 500 }, RIGHT, 1, "580 \u00d7 500", { x: 0, y: 274 }],
    // Pixels 51 and 350 wide rounded on their own, then cut at the image's last pixel.
    ["cut at the last pixel", { x: 50.5, y: 40.25, width: 399.5, height: 280.5 }, { width: 400, height: 300 }, 1, "349 \u00d7 260", { x: 50.5, y: 14.25 }],
    ["onto the right display at scale 2", { x: 750, y: 150, width: 500, height: 250 }, { width: 960, height: 540 }, 2, "210 \u00d7 250", { x: 750, y: 124 }],
    // Pixels 1401 and 520 wide cut to 519, 259.5 logical; 101 pixels high.
    ["at scale 2", { x: 700.25, y: 100, width: 400, height: 50.3 }, { width: 960, height: 540 }, 2, "260 \u00d7 51", { x: 700.25, y: 74 }],
  ])("size label %s", (_, drag, view, scale, text, at) => {
    expect(size_label(drag, view, scale)).toEqual({ text, at });
  });

  test.each<[WindowEntry, string, Point]>([
    [entry(1, 100, 50, 10, 10, "Firefox", "Start"), "Firefox \u2013 Start", { x: 108, y: 58 }],
    [entry(1, 100, 50, 10, 10, "Terminal", ""), "Terminal", { x: 108, y: 58 }],
    [entry(1, -40, -30, 10, 10, "Dock", ""), "Dock", { x: -32, y: 0 }],
  ])("window label of %j", (window, text, at) => {
    expect(window_label(window)).toEqual({ text, at });
  });
});

describe("magnifier", () => {
  const view = { width: 800, height: 600 };
  test.each<[string, Point, Point]>([
    ["right of and below the pointer", { x: 100, y: 100 }, { x: 124, y: 124 }],
    ["still fits on the right", { x: 656, y: 100 }, { x: 680, y: 124 }],
    ["at the right edge, left of it", { x: 657, y: 100 }, { x: 513, y: 124 }],
    ["still fits below", { x: 100, y: 432 }, { x: 124, y: 456 }],
    ["at the bottom edge, above it", { x: 100, y: 433 }, { x: 124, y: 265 }],
    ["in the bottom-right corner", { x: 799, y: 599 }, { x: 655, y: 431 }],
  ])("sits %s", (_, pointer, at) => {
    expect(loupe_position(pointer, view)).toEqual(at);
  });

  test.each<[Point, number, Point, string]>([
    [{ x: 10.3, y: 20.7 }, 2, { x: 13, y: 34 }, "10, 21"],
    [{ x: 0, y: 0 }, 1, { x: -7, y: -7 }, "0, 0"],
    [{ x: 99.9, y: 3.5 }, 1.5, { x: 142, y: -2 }, "100, 4"],
  ])("at %j and scale %d shows pixels from %j, labelled %s", (pointer, scale, source, label) => {
    expect(loupe_source(pointer, scale)).toEqual(source);
    expect(loupe_label(pointer)).toBe(label);
  });
});
