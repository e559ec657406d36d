// The editor view lives in its own module.
export { EditorRoot } from "../../editor/window";
