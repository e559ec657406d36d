// The magnifier's round box as the engine paints it: the shadow it casts, its white ring, and
// the disc inside the ring in which the enlarged pixels are seen.
import type { MagnifierLook } from "../framework";
import { LOUPE_BORDER, LOUPE_SIZE } from "./geometry";
import { pixel_image } from "./label_pixels";

// The shadow (offset, blur, colour) and the ring (overlay.css, .loupe .magnified, whose box shadow
// this canvas shadow matches).
const SHADOW = { y: 2, blur: 10, colour: "#00000073" };
const RING = "#ffffff";
const SHADOW_ROOM = 24;
const SHADOW_SIZE = LOUPE_SIZE + 2 * LOUPE_BORDER + 2 * SHADOW_ROOM;
// A box's shadow leaves out the box's edge pixels a little beyond their cover: taken out a quarter
// pixel wider, the disc's edge matches the engine's own shadow.
const EDGE = 0.25;

function context_of(size: number): CanvasRenderingContext2D | null {
  const canvas = document.createElement("canvas");
  canvas.width = canvas.height = size;
  return canvas.getContext("2d", { willReadFrequently: true });
}

// What the magnifier's round box casts, into a canvas of SHADOW_SIZE: the shadow of a disc of
// its size, the disc itself taken out again, as a box shadow is drawn outside its box only.
function cast_shadow(context: CanvasRenderingContext2D, scale: number): void {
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
  context.globalCompositeOperation = "source-over";
}

// The look at `scale`, boxes relative to the enlarged picture's top-left: the ring and the disc
// as round boxes, the way the engine draws a box with a border and a radius of half its size.
export function magnifier_look(scale: number): MagnifierLook | null {
  const room = SHADOW_ROOM + LOUPE_BORDER;
  const face = context_of(Math.round(SHADOW_SIZE * scale));
  const disc = context_of(Math.round(LOUPE_SIZE * scale));
  if (!face || !disc) return null;
  cast_shadow(face, scale);
  const outer = (LOUPE_SIZE + 2 * LOUPE_BORDER) * scale, inner = LOUPE_SIZE * scale;
  face.fillStyle = RING;
  face.beginPath();
  face.roundRect(SHADOW_ROOM * scale, SHADOW_ROOM * scale, outer, outer, outer / 2);
  face.roundRect(room * scale, room * scale, inner, inner, inner / 2);
  face.fill("evenodd");
  disc.fillStyle = RING;
  disc.beginPath();
  disc.roundRect(0, 0, inner, inner, inner / 2);
  disc.fill();
  return { face: pixel_image(face, -room, -room, scale), disc: pixel_image(disc, 0, 0, scale) };
}
