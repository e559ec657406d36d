export const FONT_STACK = '-apple-system, BlinkMacSystemFont, "SF Pro Text", "Helvetica Neue", sans-serif';
/** Line advance of text marks as a multiple of the font size. */
export const LINE_HEIGHT = 1.25;
export const SPOTLIGHT_DIM = "rgba(0, 0, 0, 0.55)";
export const SHADOW_COLOR = "rgba(0, 0, 0, 0.3)";
export const MARQUEE_SHADE = "rgba(0, 0, 0, 0.35)";
export const DECORATION_BLUE = "#3a86ff";
export const DECORATION_WHITE = "#ffffff";
