import type { Tool } from "../model/types";

/** CSS pixels; divided by the view scale so they keep their on-screen size at every zoom. */
export const HIT_TOLERANCE = 6;
export const HANDLE_RADIUS = 7;

export type CanvasCursor = "default" | "text" | "crosshair";

/** The pointer shape depends on the tool alone. */
export const TOOL_CURSORS: Readonly<Record<Tool, CanvasCursor>> = {
  select: "default",
  text: "text",
  arrow: "crosshair",
  line: "crosshair",
  rect: "crosshair",
  oval: "crosshair",
  freehand: "crosshair",
  highlight: "crosshair",
  conceal: "crosshair",
  spotlight: "crosshair",
  counter: "crosshair",
};
