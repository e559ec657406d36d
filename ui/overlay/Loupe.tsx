// The magnifier beside the pointer: the frozen-image pixels around it, eight times enlarged.
import { useLayoutEffect, useRef } from "react";
import {
  LOUPE_BORDER,
  LOUPE_PIXELS,
  LOUPE_SIZE,
  loupe_label,
  loupe_position,
  loupe_source,
  type Point,
  type Size,
} from "./geometry";

const CELL = LOUPE_SIZE / LOUPE_PIXELS;
// The magnifier's shadow (offset, blur, colour), drawn once into a canvas of its own: the engine
// would blur it anew in every repaint of the magnifier.
const SHADOW = { y: 2, blur: 10, colour: "#00000073" };
const SHADOW_ROOM = 24;
const SHADOW_SIZE = LOUPE_SIZE + 2 * LOUPE_BORDER + 2 * SHADOW_ROOM;
// A box's shadow leaves out the box's edge pixels a little beyond their cover: taken out a quarter
// pixel wider, the disc's edge matches the engine's own shadow.
const EDGE = 0.25;
const CENTRE = Math.floor(LOUPE_PIXELS / 2) * CELL;

export interface LoupeProps {
  image: HTMLImageElement;
  pointer: Point;
  scale: number;
  view: Size;
}

export function Loupe({ image, pointer, scale, view }: LoupeProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const { x, y } = pointer;

  // Drawn before the paint, so the picture never lags behind the placement.
  useLayoutEffect(() => {
    const context = canvas.current?.getContext("2d");
    if (!context) return;
    const source = loupe_source({ x, y }, scale);
    context.imageSmoothingEnabled = false;
    context.fillStyle = "#000000";
    context.fillRect(0, 0, LOUPE_SIZE, LOUPE_SIZE);
    // Source pixels outside the image are clipped away and leave the black fill.
    context.drawImage(image, source.x, source.y, LOUPE_PIXELS, LOUPE_PIXELS, 0, 0, LOUPE_SIZE, LOUPE_SIZE);
    context.strokeStyle = "rgba(255, 255, 255, 0.9)";
    context.lineWidth = 1;
    context.strokeRect(CENTRE + 0.5, CENTRE + 0.5, CELL - 1, CELL - 1);
  }, [image, x, y, scale]);

  const at = loupe_position(pointer, view);
  return (
    <div className="loupe" style={{ left: at.x, top: at.y }}>
      <Shadow scale={scale} />
      <canvas ref={canvas} className="magnified" width={LOUPE_SIZE} height={LOUPE_SIZE} />
      <span>{loupe_label(pointer)}</span>
    </div>
  );
}

// What the magnifier's round box casts: the shadow of a disc of its size, the disc itself taken
// out again, as a box shadow is drawn outside its box only. Drawn once for each scale, ahead of
// the first motion (the page calls it when it is laid out).
const shadows = new Map<number, HTMLCanvasElement>();

export function loupe_shadow(scale: number): HTMLCanvasElement {
  const made = shadows.get(scale);
  if (made) return made;
  const picture = document.createElement("canvas");
  picture.width = picture.height = Math.round(SHADOW_SIZE * scale);
  const context = picture.getContext("2d");
  if (context) {
    const centre = (SHADOW_SIZE / 2) * scale, radius = (LOUPE_SIZE / 2 + LOUPE_BORDER) * scale;
    const disc = (grow: number) => {
      context.beginPath();
      context.arc(centre, centre, radius + grow, 0, 2 * Math.PI);
      context.fill();
    };
    // Shadows are laid out in the canvas's own pixels, whatever it is scaled to.
    context.shadowColor = SHADOW.colour;
    context.shadowBlur = SHADOW.blur * scale;
    context.shadowOffsetY = SHADOW.y * scale;
    context.fillStyle = "#000000";
    disc(0);
    context.shadowColor = "transparent";
    context.globalCompositeOperation = "destination-out";
    disc(EDGE);
  }
  shadows.set(scale, picture);
  return picture;
}

function Shadow({ scale }: { scale: number }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const size = Math.round(SHADOW_SIZE * scale);
  useLayoutEffect(() => {
    const context = canvas.current?.getContext("2d");
    if (!context) return;
    context.clearRect(0, 0, size, size);
    context.drawImage(loupe_shadow(scale), 0, 0);
  }, [scale, size]);
  return (
    <canvas
      ref={canvas}
      className="loupe-shadow"
      width={size}
      height={size}
      style={{ left: -SHADOW_ROOM, top: -SHADOW_ROOM, width: SHADOW_SIZE, height: SHADOW_SIZE }}
    />
  );
}
