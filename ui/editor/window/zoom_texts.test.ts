import { describe, expect, test } from "vitest";
import { fit_zoom, toggle_zoom, wheel_factor, zoom_step } from "./zoom";
import { error_text, saved_text, size_text, zoom_text } from "./texts";

const rect = (width: number, height: number) => ({ x: 0, y: 0, width, height });

describe("zoom", () => {
  test.each([
    ["a small capture is shown at 100 %", rect(400, 300), 1, { width: 800, height: 600 }, 1],
    ["a wide capture fits with 32 px on each side", rect(1600, 300), 1, { width: 864, height: 600 }, 0.5],
    ["a tall capture fits its height", rect(400, 1000), 1, { width: 800, height: 564 }, 0.5],
    ["the logical size counts, not the pixels", rect(1600, 1200), 2, { width: 864, height: 664 }, 1],
    ["an empty crop gives 1", rect(0, 300), 1, { width: 800, height: 600 }, 1],
    ["an unmeasured stage gives 1", rect(4000, 3000), 1, { width: 0, height: 0 }, 1],
    ["a stage smaller than the margins stays positive", rect(400, 300), 1, { width: 50, height: 50 }, 0.05],
  ])("%s", (_, crop, scale, stage, fit) => {
    expect(fit_zoom(crop, scale, stage)).toBeCloseTo(fit, 10);
  });

  test.each([
    ["zoom-in from fit 0.5 leaves fit", "fit" as const, 0.5, 1.25, 0.625],
    ["zoom-out from 1", 1, 0.5, 0.8, 0.8],
    ["zoom-in stops at 16", 16, 1, 1.25, 16],
    ["zoom-out stops at 0.05", 0.05, 1, 0.8, 0.05],
    ["a wheel turn up zooms in", 1, 1, wheel_factor(-100), Math.E],
  ])("%s", (_, mode, fit, factor, zoom) => {
    expect(zoom_step(mode, fit, factor)).toBeCloseTo(zoom, 10);
  });

  test("the zoom read-out toggles between fit and 100 %", () => {
    expect([toggle_zoom("fit"), toggle_zoom(1), toggle_zoom(0.625)]).toEqual([1, "fit", "fit"]);
  });
});

describe("texts", () => {
  test.each([
    [rect(1600, 1200), 2, false, "800×600 pt"],
    [rect(1600, 1200), 2, true, "1600×1200 px"],
    [rect(201, 99), 2, false, "101×50 pt"],
    [rect(10.4, 10.6), 1, true, "10×11 px"],
  ])("size %o at scale %d in pixels %s reads %s", (r, scale, px, text) => {
    expect(size_text(r, scale, px)).toBe(text);
  });

  test.each([
    [1, "100 %"],
    [0.625, "63 %"],
    [0.05, "5 %"],
  ])("zoom %d reads %s", (zoom, text) => {
    expect(zoom_text(zoom)).toBe(text);
  });

  test.each([
    [null, "Gespeichert"],
    ["/home/nutzer/Desktop/Plavo 1.png", "Gespeichert: Plavo 1.png"],
    ["C:\\Users\\nutzer\\Bild.jpg", "Gespeichert: Bild.jpg"],
    ["bild.png", "Gespeichert: bild.png"],
  ])("saved %s", (path, text) => {
    expect(saved_text(path)).toBe(text);
  });

  test("a core refusal reads as its text, a page error with its kind", () => {
    expect(error_text("Bilddaten fehlen")).toBe("Bilddaten fehlen");
    expect(error_text(new Error("Zeichenfläche nicht verfügbar"))).toBe("Error: Zeichenfläche nicht verfügbar");
  });
});
