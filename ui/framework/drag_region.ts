// Elements marked data-plavo-drag-region move the window: a primary press on the element itself
// (not on a button inside it) starts a window-manager move, a double press toggles maximise.
import { start_dragging, toggle_maximize } from "./window";

export const DRAG_REGION_ATTRIBUTE = "data-plavo-drag-region";

const installed = new WeakSet<Document>();

export function install_drag_regions(doc: Document = document): void {
  if (installed.has(doc)) return;
  installed.add(doc);
  doc.addEventListener("mousedown", on_mouse_down);
}

function on_mouse_down(event: MouseEvent): void {
  if (event.button !== 0) return;
  const target = event.target;
  if (!(target instanceof Element) || !target.hasAttribute(DRAG_REGION_ATTRIBUTE)) return;
  event.preventDefault();
  const call = event.detail === 2 ? toggle_maximize : start_dragging;
  call().catch((error) => console.error("Fensteraktion fehlgeschlagen:", error));
}
