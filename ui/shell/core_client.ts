// One operation per core command, each named after the command it calls.
import { invoke, invoke_raw, listen, type RawBody, type UnlistenFn } from "../framework";
import type {
  ActionId,
  ExportParams,
  ExportTarget,
  OverlayInfo,
  ScaleParams,
  Selection,
  Settings,
  ShotInfo,
} from "./records";

// PNG bytes as the views have them: a canvas blob or a byte buffer.
export type PngBytes = RawBody;

// Sends the bytes as the raw body and the parameters as percent-encoded JSON in "x-params".
export function invoke_with_image<T = unknown>(command: string, bytes: PngBytes, params: object): Promise<T> {
  return invoke_raw<T>(command, bytes, { "x-params": encodeURIComponent(JSON.stringify(params)) });
}

async function shot_png(id: number): Promise<Blob> {
  const answer = await invoke<unknown>("shot_png", { id });
  if (!(answer instanceof ArrayBuffer)) throw "Antwort auf shot_png enthält keine Bilddaten";
  return new Blob([answer], { type: "image/png" });
}

function on_shot_ready(callback: (info: ShotInfo) => void): Promise<UnlistenFn> {
  return listen<ShotInfo>("shot-ready", (event) => callback(event.payload));
}

async function nothing(answer: Promise<unknown>): Promise<void> {
  await answer;
}

export const CoreClient = {
  current_shot: () => invoke<ShotInfo | null>("current_shot"),
  shot_png,
  on_shot_ready,
  run_action: (id: ActionId) => nothing(invoke("run_action", { id })),
  get_settings: () => invoke<Settings>("get_settings"),
  set_settings: (settings: Settings) => invoke<string[]>("set_settings", { settings }),
  suspend_hotkeys: () => nothing(invoke("suspend_hotkeys")),
  resume_hotkeys: () => invoke<string[]>("resume_hotkeys"),
  choose_save_folder: () => invoke<string | null>("choose_save_folder"),
  overlay_info: () => invoke<OverlayInfo | null>("overlay_info"),
  overlay_ready: () => nothing(invoke("overlay_ready")),
  overlay_finish: (selection: Selection) => nothing(invoke("overlay_finish", { selection })),
  export_image: (png: PngBytes, scale: number, target: ExportTarget) =>
    invoke_with_image<string | null>("export_image", png, { scale, target } satisfies ExportParams),
  export_shot: (id: number, target: ExportTarget) => invoke<string | null>("export_shot", { id, target }),
  // The core reads the image at scale 1 whatever scale the editor shows it at.
  recognize_text: (png: PngBytes) =>
    nothing(invoke_with_image("recognize_text", png, { scale: 1 } satisfies ScaleParams)),
  pin_image: (png: PngBytes, scale: number) =>
    nothing(invoke_with_image("pin_image", png, { scale } satisfies ScaleParams)),
  pin_shot: () => invoke<ShotInfo | null>("pin_shot"),
  edit_current: () => nothing(invoke("edit_current")),
  open_images: (paths: string[]) => nothing(invoke("open_images", { paths })),
  close_window: () => nothing(invoke("close_window")),
  copy_text: (text: string) => nothing(invoke("copy_text", { text })),
};

export type CoreClientApi = typeof CoreClient;
