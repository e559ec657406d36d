// Colour texts of the editor's read-out and the legible text colour for a fill.
import { assert_never } from "../../shell/run_logged";
import type { ColorFormat } from "../../shell/records";

export interface Rgb {
  readonly r: number;
  readonly g: number;
  readonly b: number;
}

export type { ColorFormat };

export interface Oklch {
  readonly l: number;
  readonly c: number;
  readonly h: number;
}

const FORMAT_CYCLE: readonly ColorFormat[] = ["hex", "rgb", "cssRgba", "oklch"];

export function next_color_format(format: ColorFormat): ColorFormat {
  return FORMAT_CYCLE[(FORMAT_CYCLE.indexOf(format) + 1) % FORMAT_CYCLE.length];
}

/** sRGB channel byte to linear light. */
export function srgb_to_linear(v: number): number {
  const t = v / 255;
  return t <= 0.04045 ? t / 12.92 : Math.pow((t + 0.055) / 1.055, 2.4);
}

export function to_oklch(rgb: Rgb): Oklch {
  const r = srgb_to_linear(rgb.r);
  const g = srgb_to_linear(rgb.g);
  const b = srgb_to_linear(rgb.b);
  const l2 = Math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const m2 = Math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const s2 = Math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  const L = 0.2104542553 * l2 + 0.793617785 * m2 - 0.0040720468 * s2;
  const A = 1.9779984951 * l2 - 2.428592205 * m2 + 0.4505937099 * s2;
  const B = 0.0259040371 * l2 + 0.7827717662 * m2 - 0.808675766 * s2;
  const h = (Math.atan2(B, A) * 180) / Math.PI;
  return { l: L, c: Math.hypot(A, B), h: h < 0 ? h + 360 : h };
}

function hex2(v: number): string {
  return v.toString(16).toUpperCase().padStart(2, "0");
}

// toFixed rounds the exact binary value to the nearest, a tie to the larger, which is the rule wanted.
export function format_color(rgb: Rgb, format: ColorFormat): string {
  const { r, g, b } = rgb;
  switch (format) {
    case "hex":
      return "#" + hex2(r) + hex2(g) + hex2(b);
    case "rgb":
      return `${r}, ${g}, ${b}`;
    case "cssRgba":
      return `rgba(${r}, ${g}, ${b}, 1)`;
    case "oklch": {
      const { l, c, h } = to_oklch(rgb);
      const hue = c < 0.0001 ? 0 : h;
      return `oklch(${(100 * l).toFixed(1)}% ${c.toFixed(3)} ${hue.toFixed(1)})`;
    }
    default:
      return assert_never(format);
  }
}

/** "#111111" on light colours, "#ffffff" on dark ones, for a colour text "#rrggbb". */
export function contrast_color(color: string): "#111111" | "#ffffff" {
  const v = parseInt(color.slice(1, 7), 16);
  const r = Math.floor(v / 65536) % 256;
  const g = Math.floor(v / 256) % 256;
  const b = v % 256;
  const y = 0.2126 * srgb_to_linear(r) + 0.7152 * srgb_to_linear(g) + 0.0722 * srgb_to_linear(b);
  return y > 0.4 ? "#111111" : "#ffffff";
}
