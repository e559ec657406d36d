// The page-side library of Plavo's web-view framework.
import { install_event_dispatch } from "./event";
import { install_drag_regions } from "./drag_region";
import { install_take_over } from "./take_over";

export { invoke, invoke_raw, type RawBody } from "./ipc";
export { listen, unlisten, type PlavoEvent, type EventCallback, type UnlistenFn } from "./event";
export {
  current_label,
  set_size,
  set_opacity,
  inner_position,
  monitor_from_point,
  set_bounds,
  start_dragging,
  toggle_maximize,
  on_focus_changed,
  on_drag_drop_event,
  type DragDropEvent,
  type Position,
  type Bounds,
  type MonitorArea,
} from "./window";
export { save, open, type DialogFilter, type SaveDialogOptions, type OpenDialogOptions } from "./dialog";
export { install_drag_regions, DRAG_REGION_ATTRIBUTE } from "./drag_region";
export { on_label_changed } from "./take_over";
export { to_base64 } from "./base64";
export {
  backdrop_drawn_by_window,
  set_backdrop_marks,
  set_magnifier_look,
  type BackdropMagnifier,
  type BackdropMarks,
  type BackdropOutline,
  type MagnifierLook,
  type PixelImage,
} from "./backdrop";

// Sets up what the core relies on: the event dispatcher, the take-over of a standby page and
// the drag-region listener.
export function install_framework(doc: Document = document): void {
  install_event_dispatch();
  install_take_over();
  install_drag_regions(doc);
}
