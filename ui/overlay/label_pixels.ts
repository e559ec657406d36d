// A label (the selection's size, a window's name) as pixels, for a window that draws it itself:
// the page's own label box, laid out by an element of the page outside the view, so that its size
// and the text's baseline are the page's, and painted into a canvas the way the engine paints the
// element: the box on whole device pixels, the text where the layout puts it.
import { to_base64, type LabelPixels } from "../framework";
import type { Point } from "./geometry";

const BACKGROUND = "#141416d9";
const RADIUS = 5;
const FAR_AWAY = "-100000px";

export class LabelPainter {
  private readonly probe: HTMLDivElement;
  private readonly text: Text;
  private readonly baseline: HTMLSpanElement;
  private readonly canvas = document.createElement("canvas");
  // The label class's text and box, which stay as they are.
  private readonly font: string;
  private readonly colour: string;
  private readonly indent: number;
  private last: { key: string; pixels: LabelPixels | null } = { key: "", pixels: null };

  // `parent` is the element whose label class (overlay.css) the label takes.
  constructor(parent: HTMLElement) {
    this.probe = document.createElement("div");
    this.probe.className = "selection-size label-probe";
    Object.assign(this.probe.style, { left: FAR_AWAY, top: FAR_AWAY, visibility: "hidden" });
    this.text = document.createTextNode("");
    this.baseline = document.createElement("span");
    Object.assign(this.baseline.style, { display: "inline-block", width: "0", height: "0", verticalAlign: "baseline" });
    this.probe.append(this.text, this.baseline);
    parent.append(this.probe);
    const style = getComputedStyle(this.probe);
    this.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    this.colour = style.color;
    this.indent = parseFloat(style.paddingLeft);
    // The first text a canvas draws costs it a font lookup, which would hold the first label back.
    this.paint({ text: "0", at: { x: 0, y: 0 } }, 1);
  }

  paint(label: { text: string; at: Point }, scale: number): LabelPixels | null {
    const key = JSON.stringify([label, scale]);
    if (key === this.last.key) return this.last.pixels;
    this.text.data = label.text;
    const box = this.probe.getBoundingClientRect();
    const rise = this.baseline.getBoundingClientRect().top - box.top;
    const { x, y } = label.at;
    const left = Math.round(x * scale), top = Math.round(y * scale);
    const width = Math.round((x + box.width) * scale) - left, height = Math.round((y + box.height) * scale) - top;
    const context = width > 0 && height > 0 ? this.context(width, height) : null;
    let pixels: LabelPixels | null = null;
    if (context) {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.clearRect(0, 0, width, height);
      context.fillStyle = BACKGROUND;
      context.beginPath();
      context.roundRect(0, 0, width, height, RADIUS * scale);
      context.fill();
      context.setTransform(scale, 0, 0, scale, -left, -top);
      context.font = this.font;
      context.fillStyle = this.colour;
      context.textBaseline = "alphabetic";
      context.fillText(label.text, x + this.indent, y + rise);
      pixels = {
        x: left / scale,
        y: top / scale,
        width: width / scale,
        height: height / scale,
        pixelWidth: width,
        pixelHeight: height,
        pixels: to_base64(context.getImageData(0, 0, width, height).data),
      };
    }
    this.last = { key, pixels };
    return pixels;
  }

  remove(): void {
    this.probe.remove();
  }

  private context(width: number, height: number): CanvasRenderingContext2D | null {
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    }
    return this.canvas.getContext("2d", { willReadFrequently: true });
  }
}

