// The editor proper for one shot: toolbar, options bar, the stage with canvas and toast, keys and copy.
import { useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState } from "react";
import { save } from "../../framework";
import { CoreClient, run_logged, type LoadedShot, type Settings } from "../../shell";
import { EditorCanvas, TextEditBox } from "../canvas";
import { new_doc } from "../model/doc";
import { editor_reducer, initial_editor_state } from "../model/reducer";
import type { EditorState, Rect } from "../model/types";
import { export_png, export_region_png } from "../render/export";
import { format_color, next_color_format, type ColorFormat, type Rgb } from "../render/color";
import { PixelSampler } from "../render/pixel_sampler";
import { run_task, type CommandContext, type ViewTask, type ZoomChange } from "./commands";
import { key_outcome } from "./keyboard";
import { OptionsBar } from "./OptionsBar";
import { Readouts } from "./Readouts";
import { Toolbar } from "./Toolbar";
import { effective_zoom, fit_zoom, toggle_zoom, wheel_factor, zoom_step, type Size, type ZoomMode } from "./zoom";
import "./editor.css";

export interface EditorViewProps {
  readonly shot: LoadedShot;
  readonly settings: Settings | null;
}

const TOAST_MS = 1800;

function same_color(a: Rgb | null, b: Rgb | null): boolean {
  return a === b || (a !== null && b !== null && a.r === b.r && a.g === b.g && a.b === b.b);
}

export function EditorView({ shot, settings }: EditorViewProps) {
  const { image, info } = shot;
  const [state, dispatch] = useReducer(editor_reducer, info, (i) =>
    initial_editor_state(new_doc(i.width, i.height, i.scale)),
  );
  const [zoomMode, setZoomMode] = useState<ZoomMode>("fit");
  const [cursorColor, setCursorColor] = useState<Rgb | null>(null);
  const [formatOverride, setFormatOverride] = useState<ColorFormat | null>(null);
  const [inPixels, setInPixels] = useState(false);
  const [toast, setToast] = useState<string | null>(null);
  const [textBounds] = useState(() => new Map<string, Rect>());
  // null until measured: the picture is drawn first at the zoom that fits the stage.
  const [stageSize, setStageSize] = useState<Size | null>(null);
  const pixels = useMemo(() => new PixelSampler(image), [image]);
  const stage = useRef<HTMLElement>(null);
  const toastTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const { doc } = state;
  const format = formatOverride ?? settings?.colorFormat ?? "hex";
  const fit = fit_zoom(doc.crop, doc.scale, stageSize ?? { width: 0, height: 0 });
  const zoom = effective_zoom(zoomMode, fit);
  const viewScale = zoom / doc.scale;

  // The listeners and the commands act on what was rendered last.
  const latest = useRef({ state, settings, image, fit, zoomMode, cursorColor, format });
  useLayoutEffect(() => {
    latest.current = { state, settings, image, fit, zoomMode, cursorColor, format };
  });

  const ctx = useMemo<CommandContext>(() => {
    const show_toast = (text: string) => {
      setToast(text);
      if (toastTimer.current !== null) clearTimeout(toastTimer.current);
      toastTimer.current = setTimeout(() => {
        toastTimer.current = null;
        setToast(null);
      }, TOAST_MS);
    };
    const change_zoom = (change: ZoomChange) => {
      const { zoomMode: mode, fit: fitNow } = latest.current;
      setZoomMode("mode" in change ? change.mode : zoom_step(mode, fitNow, change.step));
    };
    return {
      core: CoreClient,
      save_dialog: save,
      export_doc: (s: EditorState) => export_png(latest.current.image, s.doc),
      export_region: (rect: Rect) => export_region_png(latest.current.image, rect),
      state: () => latest.current.state,
      settings: () => latest.current.settings,
      cursor_color_text: () => {
        const { cursorColor: c, format: f } = latest.current;
        return c ? format_color(c, f) : null;
      },
      dispatch,
      zoom: change_zoom,
      toast: show_toast,
    };
  }, []);
  const run = useMemo(() => (task: ViewTask) => run_logged(() => run_task(task, ctx))(), [ctx]);

  useEffect(() => {
    const on_key = (event: KeyboardEvent) => {
      const outcome = key_outcome(
        {
          key: event.key,
          ctrlKey: event.ctrlKey,
          shiftKey: event.shiftKey,
          altKey: event.altKey,
          metaKey: event.metaKey,
          fromTextArea: event.target instanceof HTMLTextAreaElement,
        },
        latest.current.state,
      );
      if (outcome === null) return;
      if (outcome.kind === "dispatch") {
        if (outcome.prevent) event.preventDefault();
        dispatch(outcome.action);
        return;
      }
      event.preventDefault();
      run(outcome.kind === "command" ? outcome.id : outcome.kind);
    };
    const on_copy = (event: ClipboardEvent) => {
      if (latest.current.state.editingId !== null || document.activeElement instanceof HTMLTextAreaElement) return;
      event.preventDefault();
      run("copy-image");
    };
    window.addEventListener("keydown", on_key);
    document.addEventListener("copy", on_copy);
    return () => {
      window.removeEventListener("keydown", on_key);
      document.removeEventListener("copy", on_copy);
      if (toastTimer.current !== null) clearTimeout(toastTimer.current);
    };
  }, [run]);

  useLayoutEffect(() => {
    const box = stage.current?.getBoundingClientRect();
    setStageSize({ width: box?.width ?? 0, height: box?.height ?? 0 });
  }, []);

  // The colours under the pointer are read once the picture is on screen (a frame, then a task).
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => pixels.prepare(), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      if (timer !== undefined) clearTimeout(timer);
    };
  }, [pixels]);

  useEffect(() => {
    const element = stage.current;
    if (!element) return;
    const observer = new ResizeObserver(([entry]) => {
      setStageSize({ width: entry.contentRect.width, height: entry.contentRect.height });
    });
    observer.observe(element);
    // React's wheel listeners are passive; this one must be able to keep the page from scrolling.
    const on_wheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      ctx.zoom({ step: wheel_factor(event.deltaY) });
    };
    element.addEventListener("wheel", on_wheel, { passive: false });
    return () => {
      observer.disconnect();
      element.removeEventListener("wheel", on_wheel);
    };
  }, [ctx]);

  const editing = doc.marks.find((mark) => mark.id === state.editingId);
  const measured = state.selection
    ? { rect: state.selection, isSelection: true }
    : { rect: doc.crop, isSelection: false };

  return (
    <div className="editor">
      <Toolbar
        state={state}
        dispatch={dispatch}
        run={run}
        readouts={
          <Readouts
            color={cursorColor}
            format={format}
            onColorClick={() => setFormatOverride(next_color_format(format))}
            measured={measured}
            scale={doc.scale}
            inPixels={inPixels}
            onSizeClick={() => setInPixels((v) => !v)}
            zoom={zoom}
            onZoomClick={() => setZoomMode(toggle_zoom)}
          />
        }
      />
      <OptionsBar state={state} dispatch={dispatch} />
      <main className="stage" ref={stage}>
        <div className="canvas-wrap">
          {stageSize !== null && (
            <EditorCanvas
              image={image}
              state={state}
              dispatch={dispatch}
              viewScale={viewScale}
              pixels={pixels}
              onCursorColor={(color) => setCursorColor((old) => (same_color(old, color) ? old : color))}
              textBounds={textBounds}
            />
          )}
          {editing?.kind === "text" && (
            <TextEditBox
              key={editing.id}
              mark={editing}
              crop={doc.crop}
              scale={doc.scale}
              viewScale={viewScale}
              onFinish={(text) => dispatch({ type: "finishEditing", text })}
            />
          )}
        </div>
        {toast !== null && <div className="toast">{toast}</div>}
      </main>
    </div>
  );
}
