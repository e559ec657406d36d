// The magnifier beside the pointer: the frozen-image pixels around it, eight times enlarged.
import { useLayoutEffect, useRef } from "react";
import {
  LOUPE_CENTRE_FRAME,
  LOUPE_PIXELS,
  LOUPE_SIZE,
  loupe_label,
  loupe_position,
  loupe_source,
  type Point,
  type Size,
} from "./geometry";

const CELL = LOUPE_SIZE / LOUPE_PIXELS;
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
    context.strokeStyle = LOUPE_CENTRE_FRAME;
    context.lineWidth = 1;
    context.strokeRect(CENTRE + 0.5, CENTRE + 0.5, CELL - 1, CELL - 1);
  }, [image, x, y, scale]);

  const at = loupe_position(pointer, view);
  return (
    <div className="loupe" style={{ left: at.x, top: at.y }}>
      <canvas ref={canvas} className="magnified" width={LOUPE_SIZE} height={LOUPE_SIZE} />
      <span>{loupe_label(pointer)}</span>
    </div>
  );
}
