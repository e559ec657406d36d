// A window's label kept within the view: a long name is cut at its end, with an ellipsis, so that
// the label's box ends at the view's right edge at the latest (a window's title has no bound).
import type { Point } from "./geometry";

const ELLIPSIS = "\u2026";

// The longest beginning of `text` (whole characters) whose label, with an ellipsis, is at most
// `room` wide, as `width` measures a label's box; `text` itself where it fits.
export function fit_label_text(text: string, room: number, width: (text: string) => number): string {
  if (width(text) <= room) return text;
  const chars = Array.from(text);
  const cut = (n: number) => chars.slice(0, n).join("").trimEnd() + ELLIPSIS;
  let fits = 0;
  let over = chars.length;
  while (over - fits > 1) {
    const middle = Math.floor((fits + over) / 2);
    if (width(cut(middle)) <= room) fits = middle;
    else over = middle;
  }
  return cut(fits);
}

let last: { key: string; text: string } = { key: "", text: "" };

// The label as the page lays out a label box (class "selection-size" inside `parent`), no wider
// than the view from its place, nor than the view itself.
export function label_within_view(
  parent: HTMLElement | null,
  label: { text: string; at: Point },
  viewWidth: number,
): { text: string; at: Point } {
  if (!parent) return label;
  const room = Math.min(viewWidth, viewWidth - label.at.x);
  const key = JSON.stringify([label.text, room]);
  if (key !== last.key) {
    const probe = document.createElement("div");
    probe.className = "selection-size";
    Object.assign(probe.style, { left: "-100000px", top: "-100000px", visibility: "hidden" });
    parent.append(probe);
    const width = (text: string) => {
      probe.textContent = text;
      return probe.getBoundingClientRect().width;
    };
    last = { key, text: fit_label_text(label.text, room, width) };
    probe.remove();
  }
  return { text: last.text, at: label.at };
}
