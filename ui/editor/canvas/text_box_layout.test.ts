import { expect, test } from "vitest";
import type { TextMark } from "../model/types";
import { text_box_extent, text_box_layout } from "./text_box_layout";

const mark = (textStyle: "plain" | "label", color: string): TextMark => ({
  id: "t", kind: "text", origin: { x: 60, y: 40 }, text: "", color, size: 20, textStyle,
});

test.each<[string, TextMark, number, number, object]>([
  ["a plain text at scale 1.5 and view scale 2/3", mark("plain", "#e5383b"), 1.5, 2 / 3,
    { left: 100 / 3, top: 20, fontSize: 20, padding: 0, background: "transparent", color: "#e5383b" }],
  ["a label of a light colour at view scale 2", mark("label", "#fcbf49"), 1, 2,
    { left: 100, top: 60, fontSize: 40, padding: 14, background: "#fcbf49", color: "#111111" }],
])("%s", (_name, m, scale, viewScale, expected) => {
  const layout = text_box_layout(m, { x: 10, y: 10, width: 100, height: 100 }, scale, viewScale);
  for (const [key, value] of Object.entries(expected)) {
    const actual = layout[key as keyof typeof layout];
    if (typeof value === "number") expect(actual).toBeCloseTo(value);
    else expect(actual).toBe(value);
  }
});

test.each<[string, number, number]>([
  ["", 2, 1],
  ["a", 2, 1],
  ["Hallo\nWelt!!\n", 7, 3],
])("the box for %j has %i columns and %i rows", (text, cols, rows) => {
  expect(text_box_extent(text)).toEqual({ cols, rows });
});
