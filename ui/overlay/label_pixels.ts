// A label (the selection's size, a window's name, the magnifier's coordinates) as pixels, for a
// window that draws it itself: the page's own label box, laid out by elements of the page outside
// the view, so that its place, size and the text's baseline are the page's, and painted into a
// canvas the way the engine paints the element: the box on whole device pixels, the text where the
// layout puts it.
import { to_base64, type PixelImage } from "../framework";
import type { Point } from "./geometry";

const FAR_AWAY = "-100000px";

// A canvas's pixels as the window takes them, over the box at (x, y) in the page's pixels.
export function pixel_image(context: CanvasRenderingContext2D, x: number, y: number, scale: number): PixelImage {
  const { width, height } = context.canvas;
  return {
    x,
    y,
    width: width / scale,
    height: height / scale,
    pixelWidth: width,
    pixelHeight: height,
    pixels: to_base64(context.getImageData(0, 0, width, height).data),
  };
}

export class LabelPainter {
  private readonly text: Text;
  private readonly baseline: HTMLElement;
  private readonly canvas = document.createElement("canvas");
  // The label class's text and box, which stay as they are.
  private readonly font: string;
  private readonly colour: string;
  private readonly background: string;
  private readonly radius: number;
  private readonly indent: number;
  private last: { key: string; pixels: PixelImage | null } = { key: "", pixels: null };

  // `probe` holds `label` as the page lays it out, `probe`'s top-left where a label is placed;
  // both go into `parent`, whose classes (overlay.css) they take.
  constructor(
    parent: HTMLElement,
    private readonly probe: HTMLElement,
    private readonly label: HTMLElement,
  ) {
    probe.classList.add("label-probe");
    Object.assign(probe.style, { left: FAR_AWAY, top: FAR_AWAY, visibility: "hidden" });
    this.text = document.createTextNode("");
    // Not a span, which the magnifier's rules would give a label's box of its own.
    this.baseline = document.createElement("i");
    Object.assign(this.baseline.style, { display: "inline-block", width: "0", height: "0", verticalAlign: "baseline" });
    label.append(this.text, this.baseline);
    parent.append(probe);
    const style = getComputedStyle(label);
    this.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    this.colour = style.color;
    this.background = style.backgroundColor;
    this.radius = parseFloat(style.borderTopLeftRadius);
    this.indent = parseFloat(style.paddingLeft);
    // The first text a canvas draws costs it a font lookup, which would hold the first label back.
    this.paint({ text: "0", at: { x: 0, y: 0 } }, 1);
  }

  paint(label: { text: string; at: Point }, scale: number): PixelImage | null {
    const key = JSON.stringify([label, scale]);
    if (key === this.last.key) return this.last.pixels;
    this.text.data = label.text;
    const place = this.probe.getBoundingClientRect();
    const box = this.label.getBoundingClientRect();
    const rise = this.baseline.getBoundingClientRect().top - box.top;
    const x = label.at.x + box.left - place.left, y = label.at.y + box.top - place.top;
    const left = Math.round(x * scale), top = Math.round(y * scale);
    const width = Math.round((x + box.width) * scale) - left, height = Math.round((y + box.height) * scale) - top;
    const context = width > 0 && height > 0 ? this.context(width, height) : null;
    let pixels: PixelImage | null = null;
    if (context) {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.clearRect(0, 0, width, height);
      context.fillStyle = this.background;
      context.beginPath();
      context.roundRect(0, 0, width, height, this.radius * scale);
      context.fill();
      context.setTransform(scale, 0, 0, scale, -left, -top);
      context.font = this.font;
      context.fillStyle = this.colour;
      context.textBaseline = "alphabetic";
      context.fillText(label.text, x + this.indent, y + rise);
      pixels = pixel_image(context, left / scale, top / scale, scale);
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

// The selection's size or a window's name: the label is placed by its own top-left corner.
export function size_label_painter(parent: HTMLElement): LabelPainter {
  const label = document.createElement("div");
  label.className = "selection-size";
  return new LabelPainter(parent, label, label);
}

// The magnifier's coordinates, under a stand-in of the magnifier's picture: placed by the
// magnifier's top-left corner, centred under it as the magnifier lays it out.
export function loupe_label_painter(parent: HTMLElement, size: number): LabelPainter {
  const loupe = document.createElement("div");
  loupe.className = "loupe";
  const picture = document.createElement("canvas");
  picture.className = "magnified";
  picture.width = picture.height = size;
  const label = document.createElement("span");
  loupe.append(picture, label);
  return new LabelPainter(parent, loupe, label);
}
