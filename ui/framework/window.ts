// The page's own window: its label, size, moving, maximising, and the window events the core sends.
import { invoke, plavo_global } from "./ipc";
import { listen, type UnlistenFn } from "./event";

export function current_label(): string {
  return plavo_global().label;
}

export function set_size(width: number, height: number): Promise<null> {
  return invoke("plugin:window|set_size", { width, height });
}

// The whole window's opacity, from 0 (invisible) to 1 (opaque); seen where a compositor runs.
export function set_opacity(opacity: number): Promise<null> {
  return invoke("plugin:window|set_opacity", { opacity });
}

export interface Bounds {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface MonitorArea extends Bounds {
  // The part that windows may take, without the desktop's panels.
  workArea: Bounds;
}

// Where the window's content lies on the screen, in logical units.
export function inner_position(): Promise<Position> {
  return invoke("plugin:window|inner_position");
}

// The monitor that holds the screen point, or the nearest one.
export function monitor_from_point(x: number, y: number): Promise<MonitorArea> {
  return invoke("plugin:window|monitor_from_point", { x, y });
}

// Moves and resizes the window's content in one step. Where no compositor runs, only `shape` (in
// the content's coordinates) shows and takes the pointer, since transparent parts would show
// black there; null shows the whole window.
export function set_bounds(bounds: Bounds, shape: Bounds[] | null): Promise<null> {
  return invoke("plugin:window|set_bounds", { ...bounds, shape });
}

export function start_dragging(): Promise<null> {
  return invoke("plugin:window|start_dragging");
}

export function toggle_maximize(): Promise<null> {
  return invoke("plugin:window|internal_toggle_maximize");
}

// Calls back with true when the window gains the focus and false when it loses it.
export async function on_focus_changed(callback: (focused: boolean) => void): Promise<UnlistenFn> {
  return listen_all([
    ["plavo://focus", () => callback(true)],
    ["plavo://blur", () => callback(false)],
  ]);
}

export interface Position {
  x: number;
  y: number;
}

export type DragDropEvent =
  | { type: "enter"; paths: string[]; position: Position }
  | { type: "over"; paths: string[]; position: Position }
  | { type: "drop"; paths: string[]; position: Position }
  | { type: "leave" };

interface DragPayload {
  paths?: string[];
  position?: Position;
}

// File drags over the web view: entering, moving over, dropping (absolute paths) and leaving.
export async function on_drag_drop_event(callback: (event: DragDropEvent) => void): Promise<UnlistenFn> {
  const moved = (type: "enter" | "over" | "drop") => (payload: unknown) => {
    const p = (payload ?? {}) as DragPayload;
    callback({ type, paths: p.paths ?? [], position: p.position ?? { x: 0, y: 0 } });
  };
  return listen_all([
    ["plavo://drag-enter", moved("enter")],
    ["plavo://drag-over", moved("over")],
    ["plavo://drag-drop", moved("drop")],
    ["plavo://drag-leave", () => callback({ type: "leave" })],
  ]);
}

// Listens to several events as one subscription; if one listen fails, the others are ended.
async function listen_all(entries: [string, (payload: unknown) => void][]): Promise<UnlistenFn> {
  const results = await Promise.allSettled(
    entries.map(([name, handle]) => listen<unknown>(name, (e) => handle(e.payload))),
  );
  const ends = results.flatMap((r) => (r.status === "fulfilled" ? [r.value] : []));
  const failed = results.find((r) => r.status === "rejected");
  if (failed) {
    ends.forEach((end) => end());
    throw failed.reason;
  }
  return () => ends.forEach((end) => end());
}
