// The thumbnail view lives in its own module.
export { ThumbnailView } from "../../popups";
