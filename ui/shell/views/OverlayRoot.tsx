// The overlay view lives in its own module.
export { OverlayRoot } from "../../overlay";
