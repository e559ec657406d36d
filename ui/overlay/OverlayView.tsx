// The frozen display with its shade, guides, labels and magnifier, and the pointer rules that
// turn a drag or a click into a selection.
import { useLayoutEffect, useRef, useState, type PointerEvent } from "react";
import { backdrop_drawn_by_window, set_backdrop_marks } from "../framework";
import type { OverlayInfo, Selection } from "../shell";
import { after_paint, backdrop_marks, patch_boxes, type PatchBox } from "./backdrop_marks";
import {
  drag_rect,
  guides_shown,
  in_view,
  loupe_position,
  release_selection,
  shade_path,
  size_label,
  window_at,
  window_label,
  type Point,
} from "./geometry";
import { LabelPainter } from "./label_pixels";
import { Loupe, loupe_shadow } from "./Loupe";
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
  // In the program the window draws the frozen display, its shade, the outline, the guides and
  // the label from the marks below; the page draws only a patch around its magnifier, the whole
  // view's drawing seen through the patch, and the window shows the page there alone. So a motion
  // repaints one small box of the page, where the shade over the whole view made the web engine
  // repaint all of it.
  const [drawnByWindow] = useState(backdrop_drawn_by_window);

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
  const guides = shown && guides_shown(mode, shown, drag) ? shown : null;

  const sizeLabel = drag && size_label(drag);
  const windowLabel = !drag && hovered ? window_label(hovered) : null;
  const label = sizeLabel ?? windowLabel;
  const loupeShown = shown && mode !== "window" ? shown : null;
  const { label: labelBox, loupe: loupeBox } = patch_boxes(label, loupeShown && loupe_position(loupeShown, view));
  // The label goes to the window as pixels: the engine sends each repaint as one picture spanning
  // all that changed in it, and a label and a magnifier far apart in one repaint would send the
  // whole selection between them.
  const patches = loupeBox ? [loupeBox] : [];

  const root = useRef<HTMLDivElement>(null);
  const painter = useRef<LabelPainter | null>(null);
  useLayoutEffect(() => {
    if (!drawnByWindow || !root.current) return;
    const made = new LabelPainter(root.current);
    painter.current = made;
    return () => made.remove();
  }, [drawnByWindow]);
  // Ready before the first motion that shows the magnifier.
  useLayoutEffect(() => void loupe_shadow(display.scale), [display.scale]);

  // Told once this drawing is painted, so the window shows the patch with its new pixels.
  const marks = backdrop_marks(mode, highlight, guides, patches);
  // Posted again only when they changed.
  const marksKey = JSON.stringify([marks, label]);
  useLayoutEffect(() => {
    if (!drawnByWindow) return;
    const pixels = label && painter.current ? painter.current.paint(label, display.scale) : null;
    after_paint(() => set_backdrop_marks({ ...marks, labelImage: pixels }));
  }, [drawnByWindow, marksKey]);

  // What a patch shows of the drawing: the label only where it reaches into the magnifier's patch,
  // which covers the window's own label there.
  const layer = (box: PatchBox | null) => (
    <>
      {!drawnByWindow && <FrozenImage image={image} />}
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
      {label && reaches(labelBox, box) && (
        <div className="selection-size" style={{ left: label.at.x, top: label.at.y }}>
          {label.text}
        </div>
      )}
      {loupeShown && reaches(loupeBox, box) && (
        <Loupe image={image} pointer={loupeShown} scale={display.scale} view={view} />
      )}
    </>
  );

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
      {drawnByWindow
        ? patches.map((box, i) => (
            <div key={i} className="patch" style={{ left: box.x, top: box.y, width: box.width, height: box.height }}>
              <PatchImage image={image} box={box} scale={display.scale} />
              <div className="patch-view" style={{ left: -box.x, top: -box.y, width: view.width, height: view.height }}>
                {layer(box)}
              </div>
            </div>
          ))
        : layer(null)}
    </div>
  );
}

// Whether what lies in `element` shows through `box`; without a box all of the drawing shows.
function reaches(element: PatchBox | null, box: PatchBox | null): boolean {
  if (!box) return true;
  if (!element) return false;
  return (
    element.x < box.x + box.width &&
    box.x < element.x + element.width &&
    element.y < box.y + box.height &&
    box.y < element.y + element.height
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

// The frozen display's pixels under a patch, one image pixel on each device pixel.
function PatchImage({ image, box, scale }: { image: HTMLImageElement; box: PatchBox; scale: number }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const [x, y, width, height] = [box.x * scale, box.y * scale, box.width * scale, box.height * scale];
  useLayoutEffect(() => {
    const context = canvas.current?.getContext("2d");
    if (!context) return;
    context.imageSmoothingEnabled = false;
    context.clearRect(0, 0, width, height);
    context.drawImage(image, x, y, width, height, 0, 0, width, height);
  }, [image, x, y, width, height]);
  return <canvas ref={canvas} className="patch-image" width={width} height={height} />;
}
