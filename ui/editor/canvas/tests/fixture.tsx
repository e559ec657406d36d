// Page side of the canvas tests: a small stand-in for the editor window that holds the reducer,
// mounts the canvas and its text box over a decoded image, and shows its state to the tests.
import { useLayoutEffect, useReducer, useState } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import "../../../shell/base.css";
import { new_doc } from "../../model/doc";
import { editor_reducer, initial_editor_state } from "../../model/reducer";
import type { EditorAction, EditorState, Mark, Rect, Tool } from "../../model/types";
import type { Rgb } from "../../render/color";
import { PixelSampler } from "../../render/pixel_sampler";
import { EditorCanvas } from "../EditorCanvas";
import { TextEditBox } from "../TextEditBox";

export interface MountSpec {
  width: number;
  height: number;
  scale: number;
  viewScale: number;
  tool: Tool;
  marks: Mark[];
}

/** The image's pixel at (x, y): red follows x, green follows y. */
const pattern = (x: number, y: number): Rgb => ({ r: x % 256, g: y % 256, b: 128 });

/** The test image as a decoded bitmap, the way the shot reaches the canvas. */
function decode_image(width: number, height: number): Promise<ImageBitmap> {
  const data = new ImageData(width, height);
  data.data.forEach((_, i) => {
    const p = i >> 2;
    const { r, g, b } = pattern(p % width, Math.floor(p / width));
    data.data[i] = [r, g, b, 255][i & 3];
  });
  return createImageBitmap(data);
}

interface HarnessProps {
  image: ImageBitmap;
  pixels: PixelSampler;
  initial: EditorState;
  viewScale: number;
}

function CanvasHarness({ image, pixels, initial, viewScale }: HarnessProps) {
  const [state, dispatch] = useReducer(editor_reducer, initial);
  const [textBounds] = useState(() => new Map<string, Rect>());
  useLayoutEffect(() => {
    fixture.current = state;
    fixture.dispatch = dispatch;
  });
  const editing = state.doc.marks.find((m) => m.id === state.editingId);
  return (
    <div className="canvas-wrap" style={{ position: "relative", margin: 32, display: "inline-block" }}>
      <EditorCanvas
        image={image}
        state={state}
        dispatch={dispatch}
        viewScale={viewScale}
        pixels={pixels}
        onCursorColor={(color) => fixture.colors.push(color)}
        textBounds={textBounds}
      />
      {editing?.kind === "text" && (
        <TextEditBox
          key={editing.id}
          mark={editing}
          crop={state.doc.crop}
          scale={state.doc.scale}
          viewScale={viewScale}
          onFinish={(text) => dispatch({ type: "finishEditing", text })}
        />
      )}
    </div>
  );
}

let root: Root | null = null;

/** After the next frame: what pointer input or an action scheduled has rendered by then. */
const rendered = () => new Promise<void>((done) => requestAnimationFrame(() => setTimeout(done, 0)));

const fixture = {
  current: null as EditorState | null,
  dispatch: null as ((action: EditorAction) => void) | null,
  colors: [] as (Rgb | null)[],
  /** Key presses that reached the window. */
  windowKeys: [] as string[],
  async mount(spec: MountSpec) {
    const image = await decode_image(spec.width, spec.height);
    const doc = { ...new_doc(spec.width, spec.height, spec.scale), marks: spec.marks };
    root?.unmount();
    fixture.current = null;
    fixture.colors = [];
    fixture.windowKeys = [];
    root = createRoot(document.getElementById("root")!);
    root.render(
      <CanvasHarness
        image={image}
        pixels={new PixelSampler(image)}
        initial={{ ...initial_editor_state(doc), tool: spec.tool }}
        viewScale={spec.viewScale}
      />,
    );
  },
  async state(): Promise<EditorState> {
    await rendered();
    return fixture.current!;
  },
  /** Renders at once: the next state() or pixels() sees the action. */
  send(action: EditorAction) {
    flushSync(() => fixture.dispatch!(action));
  },
  /** Pixels of the canvas's bitmap at image coordinates of the crop. */
  async pixels(points: [number, number][]): Promise<[number, number, number][]> {
    await rendered();
    const canvas = document.querySelector<HTMLCanvasElement>("canvas.canvas")!;
    const ctx = canvas.getContext("2d")!;
    const crop = fixture.current!.doc.crop;
    return points.map(([x, y]) => {
      const d = ctx.getImageData(Math.floor(x - crop.x), Math.floor(y - crop.y), 1, 1).data;
      return [d[0], d[1], d[2]];
    });
  },
  pattern,
};

window.addEventListener("keydown", (event) => fixture.windowKeys.push(event.key));

export type CanvasFixture = typeof fixture;
declare global {
  interface Window {
    canvasFixture: CanvasFixture;
  }
}
window.canvasFixture = fixture;
