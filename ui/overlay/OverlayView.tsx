// The frozen display with its shade, guides, labels and magnifier, and the pointer rules that
// turn a drag or a click into a selection.
import { useLayoutEffect, useRef, useState, type PointerEvent } from "react";
import { backdrop_drawn_by_window, set_backdrop_marks, set_magnifier_look } from "../framework";
import type { OverlayInfo, Selection } from "../shell";
import { backdrop_marks, magnifier_mark } from "./backdrop_marks";
import {
  LOUPE_SIZE,
  drag_rect,
  guides_shown,
  in_view,
  loupe_label,
  loupe_position,
  release_selection,
  shade_path,
  size_label,
  window_at,
  window_label,
  type Point,
} from "./geometry";
import { label_within_view } from "./label_fit";
import { loupe_label_painter, size_label_painter, type LabelPainter } from "./label_pixels";
import { Loupe } from "./Loupe";
import { magnifier_look } from "./magnifier_look";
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
  // In the program the window draws all of it (the frozen display, its shade, the outline, the
  // guides, the label and the magnifier) from the marks below, and the page paints nothing: a
  // motion then repaints a few small boxes of the window, where the web engine would repaint each
  // box it changed and send the window one picture spanning all of them.
  const [drawnByWindow] = useState(backdrop_drawn_by_window);

  const root = useRef<HTMLDivElement>(null);
  const { mode, windows, display } = info;
  const view = { width: display.frame.width, height: display.frame.height };
  const drag = drag_rect(dragStart, pointer, view);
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
    const chosen = release_selection(drag_rect(dragStart, at, view), window_at(mode, windows, at));
    setPointer(at);
    setDragStart(null);
    if (chosen) onFinish(chosen);
  };

  // Left for another display, the view keeps no trace of the pointer; a drag of its own goes on.
  const leave = () => {
    if (!dragStart) setPointer(null);
  };
  const shown = in_view(view, pointer) ? pointer : null;
  const guides = shown && guides_shown(mode, shown, drag) ? shown : null;

  const sizeLabel = drag && size_label(drag, view, display.scale);
  const windowLabel = !drag && hovered ? label_within_view(root.current, window_label(hovered), view.width) : null;
  const label = sizeLabel ?? windowLabel;
  const loupeShown = shown && mode !== "window" ? shown : null;

  const painters = useRef<{ label: LabelPainter; loupe: LabelPainter } | null>(null);
  useLayoutEffect(() => {
    if (!drawnByWindow || !root.current) return;
    const made = { label: size_label_painter(root.current), loupe: loupe_label_painter(root.current, LOUPE_SIZE) };
    painters.current = made;
    return () => {
      made.label.remove();
      made.loupe.remove();
    };
  }, [drawnByWindow]);
  // The window has the magnifier's look before the first motion that shows it.
  useLayoutEffect(() => {
    const look = drawnByWindow && magnifier_look(display.scale);
    if (look) set_magnifier_look(look);
  }, [drawnByWindow, display.scale]);

  // Posted whenever they change, at once: the page paints nothing the window waits for.
  const marksKey = JSON.stringify([mode, highlight, guides, label, loupeShown]);
  useLayoutEffect(() => {
    if (!drawnByWindow || !painters.current) return;
    const { label: labels, loupe } = painters.current;
    const coordinates =
      loupeShown &&
      loupe.paint({ text: loupe_label(loupeShown), at: loupe_position(loupeShown, view) }, display.scale);
    const magnifier = loupeShown && magnifier_mark(loupeShown, view, display.scale, coordinates);
    const labelImage = label && labels.paint(label, display.scale);
    set_backdrop_marks(backdrop_marks(mode, highlight, guides, labelImage, magnifier));
  }, [drawnByWindow, marksKey]);

  return (
    <div
      ref={root}
      className={`overlay mode-${mode}`}
      style={{ width: view.width, height: view.height }}
      onPointerDown={press}
      // Mouse events, because a button pressed while another is held raises no pointerdown.
      onMouseDown={(event) => event.button !== PRIMARY_BUTTON && onFinish({ kind: "cancel" })}
      onPointerMove={(event) => setPointer(position(event))}
      onPointerUp={release}
      onPointerLeave={leave}
    >
      {!drawnByWindow && (
        <>
          <FrozenImage image={image} />
          <svg className="shade" width={view.width} height={view.height}>
            <path fillRule="evenodd" d={shade_path(view, highlight)} />
            {highlight && (
              <rect className="outline" x={highlight.x} y={highlight.y} width={highlight.width} height={highlight.height} />
            )}
          </svg>
          {guides && (
            <>
              <div className="guide horizontal" style={{ top: guides.y }} />
              <div className="guide vertical" style={{ left: guides.x }} />
            </>
          )}
          {label && (
            <div className="selection-size" style={{ left: label.at.x, top: label.at.y }}>
              {label.text}
            </div>
          )}
          {loupeShown && <Loupe image={image} pointer={loupeShown} scale={display.scale} view={view} />}
        </>
      )}
    </div>
  );
}

// The decoded image element itself is shown: another element with its address would load and
// decode the frame once more before the first paint.
function FrozenImage({ image }: { image: HTMLImageElement }) {
  const frozen = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    image.className = "frozen-image";
    frozen.current?.replaceChildren(image);
  }, [image]);
  return <div className="frozen" ref={frozen} />;
}
