// The editor's commands: what each one exports, which core command receives it, and what is shown.
import { intersect_rects, snap_rect_outward } from "../model/geometry";
import type { EditorAction, EditorState, Rect } from "../model/types";
import type { CoreClientApi, ExportTarget, PngBytes, Settings } from "../../shell";
import type { SaveDialogOptions } from "../../framework";
import { color_copied_text, error_text, saved_text } from "./texts";
import { ZOOM_STEP, type ZoomMode } from "./zoom";

export type EditorCommand =
  | "close"
  | "copy-image"
  | "save"
  | "save-as"
  | "pin"
  | "ocr"
  | "crop"
  | "undo"
  | "redo"
  | "duplicate"
  | "zoom-in"
  | "zoom-out"
  | "zoom-actual"
  | "zoom-fit"
  | "open-file"
  | "load-clipboard"
  | "settings";

/** What the view does besides its commands: the Escape close and the colour copy. */
export type ViewTask = EditorCommand | "escape-close" | "copy-color";

export type ZoomChange = { readonly step: number } | { readonly mode: ZoomMode };

export const SAVE_DIALOG: SaveDialogOptions = {
  defaultPath: "Plavo.png",
  filters: [{ name: "Bild", extensions: ["png", "jpg"] }],
};

/** The pixels a duplicate is moved right and down, in logical units. */
const DUPLICATE_OFFSET = 12;

export type CommandCore = Pick<
  CoreClientApi,
  "export_image" | "pin_image" | "recognize_text" | "close_window" | "run_action" | "copy_text"
>;

/** Everything a command reads or changes; the readers give the view's latest values. */
export interface CommandContext {
  readonly core: CommandCore;
  readonly save_dialog: (options: SaveDialogOptions) => Promise<string | null>;
  /** The annotated crop as a PNG, painted when called. */
  readonly export_doc: (state: EditorState) => Promise<PngBytes>;
  /** A region of the captured image without annotations. */
  readonly export_region: (rect: Rect) => Promise<PngBytes>;
  readonly state: () => EditorState;
  readonly settings: () => Settings | null;
  /** The text the colour read-out shows, or null without a colour under the pointer. */
  readonly cursor_color_text: () => string | null;
  readonly dispatch: (action: EditorAction) => void;
  readonly zoom: (change: ZoomChange) => void;
  readonly toast: (text: string) => void;
}

/** The region text recognition reads: the marquee inside the crop, else the crop; null when empty. */
export function recognition_region(state: EditorState): Rect | null {
  const { crop } = state.doc;
  const overlap = state.selection === null ? crop : intersect_rects(state.selection, crop);
  // A marquee beside the crop overlaps nothing, and snapping that outward would read a strip outside it.
  if (overlap.width <= 0 || overlap.height <= 0) return null;
  const region = snap_rect_outward(overlap);
  return region.width >= 1 && region.height >= 1 ? region : null;
}

async function export_to(ctx: CommandContext, target: ExportTarget, state = ctx.state()): Promise<string | null> {
  const png = await ctx.export_doc(state);
  return ctx.core.export_image(png, state.doc.scale, target);
}

async function save_with_toast(ctx: CommandContext, target: ExportTarget, state = ctx.state()): Promise<void> {
  try {
    ctx.toast(saved_text(await export_to(ctx, target, state)));
  } catch (error) {
    ctx.toast(error_text(error));
  }
}

async function escape_close(ctx: CommandContext): Promise<void> {
  const settings = ctx.settings();
  if (settings && (settings.escCopies || settings.escSaves)) {
    const state = ctx.state();
    const png = await ctx.export_doc(state);
    if (settings.escCopies) await ctx.core.export_image(png, state.doc.scale, { kind: "copy" });
    if (settings.escSaves) await ctx.core.export_image(png, state.doc.scale, { kind: "save" });
  }
  await ctx.core.close_window();
}

/** Runs a task; the promise settles when its core calls have, and rejects with what only the console sees. */
export async function run_task(task: ViewTask, ctx: CommandContext): Promise<void> {
  switch (task) {
    case "close":
      return ctx.core.close_window();
    case "copy-image":
      await export_to(ctx, { kind: "copy" });
      return ctx.core.close_window();
    case "save":
      return save_with_toast(ctx, { kind: "save" });
    case "save-as": {
      // The document as it was when the command started, not after the dialog.
      const state = ctx.state();
      const path = await ctx.save_dialog(SAVE_DIALOG);
      if (path === null) return;
      return save_with_toast(ctx, { kind: "saveAs", path }, state);
    }
    case "pin": {
      const state = ctx.state();
      return ctx.core.pin_image(await ctx.export_doc(state), state.doc.scale);
    }
    case "ocr": {
      const region = recognition_region(ctx.state());
      if (region === null) return;
      return ctx.core.recognize_text(await ctx.export_region(region));
    }
    case "crop":
    case "undo":
    case "redo":
      return ctx.dispatch({ type: task });
    case "duplicate":
      return ctx.dispatch({ type: "duplicateSelected", offset: DUPLICATE_OFFSET * ctx.state().doc.scale });
    case "zoom-in":
      return ctx.zoom({ step: ZOOM_STEP });
    case "zoom-out":
      return ctx.zoom({ step: 1 / ZOOM_STEP });
    case "zoom-actual":
      return ctx.zoom({ mode: 1 });
    case "zoom-fit":
      return ctx.zoom({ mode: "fit" });
    case "open-file":
    case "load-clipboard":
    case "settings":
      return ctx.core.run_action(task);
    case "escape-close":
      return escape_close(ctx);
    case "copy-color": {
      const text = ctx.cursor_color_text();
      if (text === null) return;
      await ctx.core.copy_text(text);
      return ctx.toast(color_copied_text(text));
    }
  }
}
