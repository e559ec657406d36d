import { describe, expect, test } from "vitest";
import { contrast_color, format_color, next_color_format, to_oklch, type ColorFormat, type Rgb } from "./color";

const red: Rgb = { r: 255, g: 0, b: 0 };

describe("colour texts", () => {
  test.each<[ColorFormat, Rgb, string]>([
    ["hex", red, "#FF0000"],
    ["rgb", red, "255, 0, 0"],
    ["cssRgba", red, "rgba(255, 0, 0, 1)"],
    ["oklch", red, "oklch(62.8% 0.258 29.2)"],
    ["hex", { r: 229, g: 56, b: 59 }, "#E5383B"],
    ["hex", { r: 1, g: 10, b: 171 }, "#010AAB"],
    ["rgb", { r: 229, g: 56, b: 59 }, "229, 56, 59"],
    ["oklch", { r: 229, g: 56, b: 59 }, "oklch(60.8% 0.209 25.3)"],
    ["oklch", { r: 58, g: 134, b: 255 }, "oklch(63.7% 0.195 259.5)"],
    ["oklch", { r: 255, g: 255, b: 255 }, "oklch(100.0% 0.000 0.0)"],
    ["oklch", { r: 128, g: 128, b: 128 }, "oklch(60.0% 0.000 0.0)"],
    ["oklch", { r: 0, g: 0, b: 0 }, "oklch(0.0% 0.000 0.0)"],
  ])("%s of %o", (format, rgb, text) => {
    expect(format_color(rgb, format)).toBe(text);
  });

  test("OKLCH of pure red against the reference values", () => {
    const { l, c, h } = to_oklch(red);
    expect(l).toBeCloseTo(0.62796, 4);
    expect(c).toBeCloseTo(0.25768, 4);
    expect(h).toBeCloseTo(29.2339, 2);
    expect(to_oklch({ r: 0, g: 0, b: 255 }).h).toBeCloseTo(264.05, 1);
  });

  test("the formats cycle back to hex", () => {
    expect(["hex", "rgb", "cssRgba", "oklch"].map((f) => next_color_format(f as ColorFormat))).toEqual(["rgb", "cssRgba", "oklch", "hex"]);
  });
});

test.each([
  ["#fcbf49", "#111111"],
  ["#ffffff", "#111111"],
  ["#e5383b", "#ffffff"],
  ["#f77f00", "#ffffff"],
  ["#2a9d8f", "#ffffff"],
  ["#3a86ff", "#ffffff"],
  ["#8338ec", "#ffffff"],
  ["#111111", "#ffffff"],
])("contrast colour of %s is %s", (color, expected) => {
  expect(contrast_color(color)).toBe(expected);
});
