// The editor's drawing surface: shows the annotated crop and turns the pointer into reducer actions.
import { useLayoutEffect, useRef, type MouseEvent, type PointerEvent } from "react";
import { flushSync } from "react-dom";
import { editor_reducer } from "../model/reducer";
import type { EditorAction, EditorState, Rect } from "../model/types";
import type { Rgb } from "../render/color";
import type { PixelSampler } from "../render/pixel_sampler";
import { render_doc } from "../render/render_doc";
import type { ShotImage } from "../render/surface";
import { TOOL_CURSORS } from "./constants";
import { pointer_down, pointer_move, pointer_up, still_over, to_image_point, type Drag } from "./pointer";
import "./canvas.css";

export interface EditorCanvasProps {
  readonly image: ShotImage;
  readonly state: EditorState;
  readonly dispatch: (action: EditorAction) => void;
  /** CSS pixels per image pixel. */
  readonly viewScale: number;
  readonly pixels: PixelSampler;
  readonly onCursorColor: (color: Rgb | null) => void;
  /** Bounds of the text marks as last painted; the renderer fills it. */
  readonly textBounds: Map<string, Rect>;
}

export function EditorCanvas({ image, state, dispatch, viewScale, pixels, onCursorColor, textBounds }: EditorCanvasProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const current = useRef(state);
  const drag = useRef<Drag | null>(null);
  const { doc, editingId, selectedId, selection } = state;

  useLayoutEffect(() => {
    current.current = state;
  });

  useLayoutEffect(() => {
    const ctx = canvas.current?.getContext("2d");
    if (!ctx) return;
    render_doc(ctx, { doc, image, textBounds, ui: { editingId, selectedId, selection }, viewScale });
  }, [doc, image, editingId, selectedId, selection, textBounds, viewScale]);

  // Several events may arrive before the page renders again, so the state the next one starts from
  // is advanced here by the same reducer.
  const send = (actions: readonly EditorAction[]) => {
    for (const action of actions) {
      current.current = editor_reducer(current.current, action);
      dispatch(action);
    }
  };
  const point = (event: PointerEvent<HTMLCanvasElement>) =>
    to_image_point(event, canvas.current, current.current.doc.crop);

  const onPointerDown = (event: PointerEvent<HTMLCanvasElement>) => {
    if (event.button !== 0) return;
    // The browser would move the focus only after this press, so an open text box would finish
    // after the press had been judged on its old text. End it first and take the state it leaves.
    const focused = document.activeElement;
    if (focused instanceof HTMLElement && focused !== document.body) flushSync(() => focused.blur());
    const p = point(event);
    event.currentTarget.setPointerCapture(event.pointerId);
    const outcome = pointer_down(current.current, p, { viewScale, textBounds, clickCount: event.detail });
    drag.current = outcome.drag;
    send(outcome.actions);
  };

  const onPointerMove = (event: PointerEvent<HTMLCanvasElement>) => {
    const p = point(event);
    onCursorColor(pixels.at(p.x, p.y) ?? null);
    const outcome = pointer_move(current.current, drag.current, p, event.shiftKey);
    drag.current = outcome.drag;
    send(outcome.actions);
  };

  const onPointerEnd = () => {
    const ended = drag.current;
    drag.current = null;
    send(pointer_up(current.current, ended));
  };

  return (
    <canvas
      ref={canvas}
      className="canvas"
      width={doc.crop.width}
      height={doc.crop.height}
      style={{
        width: doc.crop.width * viewScale,
        height: doc.crop.height * viewScale,
        cursor: TOOL_CURSORS[state.tool],
      }}
      onPointerDown={onPointerDown}
      // Keeps the focus in a text box this press has just opened.
      onMouseDown={(event: MouseEvent) => event.button === 0 && event.preventDefault()}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerEnd}
      onPointerCancel={onPointerEnd}
      onPointerLeave={(event) => still_over(event.currentTarget, event) || onCursorColor(null)}
    />
  );
}
