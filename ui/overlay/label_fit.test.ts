import { expect, test } from "vitest";
import { fit_label_text } from "./label_fit";

// Each character 10 wide, the box 16 more (its padding).
const width = (text: string) => 16 + Array.from(text).length * 10;

test("a label's text is cut at its end with an ellipsis until the box fits its room", () => {
  const cases: [text: string, room: number, fitted: string][] = [
    ["Terminal", 96, "Terminal"],
    ["Terminal", 95, "Termin\u2026"],
    ["Terminal", 26, "\u2026"],
    ["Terminal", 0, "\u2026"],
    // No blank before the ellipsis, and no half of a character outside the basic plane.
    ["Firefox \u2013 Start", 115, "Firefox\u2026"],
    ["ab\u{1F600}\u{1F600}cd", 56, "ab\u{1F600}\u2026"],
  ];
  for (const [text, room, fitted] of cases) expect(fit_label_text(text, room, width), `${text} in ${room}`).toBe(fitted);
});
