// The frozen display with its shade, guides, labels and magnifier, and the pointer rules that
// turn a drag or a click into a selection.
import { useLayoutEffect, useRef, useState, type PointerEvent } from "react";
import type { OverlayInfo, Selection } from "../shell";
import {
  drag_rect,
  guides_shown,
  in_view,
  release_selection,
  shade_path,
  size_label,
  window_at,
  window_label,
  type Point,
} from "./geometry";
import { Loupe } from "./Loupe";
import "./overlay.css";

export interface OverlayViewProps {
  info: OverlayInfo;
  image: HTMLImageElement;
  onFinish: (selection: Selection) => void;
}

const PRIMARY_BUTTON = 0;

function position(event: PointerEvent): Point {
  return { x: event.clientX, y: event.clientY };
}

export function OverlayView({ info, image, onFinish }: OverlayViewProps) {
  const [pointer, setPointer] = useState<Point | null>(null);
  const [dragStart, setDragStart] = useState<Point | null>(null);
  // The decoded image element itself is shown: another element with its address would load and
  // decode the frame once more before the first paint.
  const frozen = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    image.className = "frozen-image";
    frozen.current?.replaceChildren(image);
  }, [image]);

  const { mode, windows, display } = info;
  const view = { width: display.frame.width, height: display.frame.height };
  const drag = drag_rect(dragStart, pointer);
  const hovered = window_at(mode, windows, pointer);
  const highlight = drag ?? hovered?.frame ?? null;

  const press = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== PRIMARY_BUTTON) return;
    // Captured, the drag goes on when the pointer leaves the window.
    event.currentTarget.setPointerCapture(event.pointerId);
    const at = position(event);
    setPointer(at);
    setDragStart(at);
  };

  const release = (event: PointerEvent<HTMLDivElement>) => {
    const at = position(event);
    const chosen = release_selection(drag_rect(dragStart, at), window_at(mode, windows, at));
    setPointer(at);
    setDragStart(null);
    if (chosen) onFinish(chosen);
  };

  // Left for another display, the view keeps no trace of the pointer; a drag of its own goes on.
  const leave = () => {
    if (!dragStart) setPointer(null);
  };
  const shown = in_view(view, pointer) ? pointer : null;

  const sizeLabel = drag && size_label(drag);
  const windowLabel = !drag && hovered ? window_label(hovered) : null;
  const label = sizeLabel ?? windowLabel;

  return (
    <div
      className={`overlay mode-${mode}`}
      style={{ width: view.width, height: view.height }}
      onPointerDown={press}
      // Mouse events, because a button pressed while another is held raises no pointerdown.
      onMouseDown={(event) => event.button !== PRIMARY_BUTTON && onFinish({ kind: "cancel" })}
      onPointerMove={(event) => setPointer(position(event))}
      onPointerUp={release}
      onPointerLeave={leave}
    >
      <div className="frozen" ref={frozen} />
      <svg className="shade" width={view.width} height={view.height}>
        <path fillRule="evenodd" d={shade_path(view, highlight)} />
        {highlight && (
          <rect className="outline" x={highlight.x} y={highlight.y} width={highlight.width} height={highlight.height} />
        )}
      </svg>
      {shown && guides_shown(mode, shown, drag) && (
        <>
          <div className="guide horizontal" style={{ top: shown.y }} />
          <div className="guide vertical" style={{ left: shown.x }} />
        </>
      )}
      {label && (
        <div className="selection-size" style={{ left: label.at.x, top: label.at.y }}>
          {label.text}
        </div>
      )}
      {shown && mode !== "window" && <Loupe image={image} pointer={shown} scale={display.scale} view={view} />}
    </div>
  );
}
