// The capture overlay shown in every "overlay-" window.
export { OverlayRoot } from "./OverlayRoot";
export { OverlayView, type OverlayViewProps } from "./OverlayView";
export { Loupe, type LoupeProps } from "./Loupe";
