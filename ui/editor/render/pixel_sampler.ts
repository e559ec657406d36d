// Reads the colour of the captured image under the pointer: the pixels are read once per shot,
// when first asked for or prepared, not while the shot is first shown.
import type { Rgb } from "./color";
import { context_2d, image_size, new_scratch_canvas, type ShotImage } from "./surface";

export class PixelSampler {
  private readonly image: ShotImage;
  private readonly width: number;
  private readonly height: number;
  /** undefined until read; null when there is nothing to read. */
  private data: Uint8ClampedArray | null | undefined;

  constructor(image: ShotImage) {
    const { width, height } = image_size(image);
    this.image = image;
    this.width = width;
    this.height = height;
  }

  /** Reads the pixels now unless that is done already. */
  prepare(): void {
    if (this.data !== undefined) return;
    const { width, height } = this;
    const canvas = new_scratch_canvas(Math.max(1, width), Math.max(1, height));
    const ctx = context_2d(canvas, { willReadFrequently: true });
    if (ctx === null || width === 0 || height === 0) {
      this.data = null;
      return;
    }
    ctx.drawImage(this.image, 0, 0);
    this.data = ctx.getImageData(0, 0, width, height).data;
  }

  /** The pixel at image coordinates (x, y), alpha ignored; nothing outside the image. */
  at(x: number, y: number): Rgb | undefined {
    const px = Math.floor(x);
    const py = Math.floor(y);
    if (!(px >= 0 && px < this.width && py >= 0 && py < this.height)) return undefined;
    this.prepare();
    if (!this.data) return undefined;
    const i = (py * this.width + px) * 4;
    return { r: this.data[i], g: this.data[i + 1], b: this.data[i + 2] };
  }
}
