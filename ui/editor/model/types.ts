// The editor's annotation document and state. Positions are image pixels of the shot (not rounded);
// stroke widths and font sizes are points, one point being `scale` image pixels.

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface Rect {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

export type ArrowStyle = "solid" | "open";
export type Fill = "outline" | "filled";
export type ConcealMode = "pixelate" | "blur";
export type TextStyle = "plain" | "label";

export interface ArrowMark {
  readonly id: string;
  readonly kind: "arrow";
  readonly from: Point;
  readonly to: Point;
  readonly color: string;
  readonly size: number;
  readonly arrowStyle: ArrowStyle;
}

export interface LineMark {
  readonly id: string;
  readonly kind: "line";
  readonly from: Point;
  readonly to: Point;
  readonly color: string;
  readonly size: number;
  readonly dashed: boolean;
}

export interface ShapeMark {
  readonly id: string;
  readonly kind: "rect" | "oval";
  readonly rect: Rect;
  readonly color: string;
  readonly size: number;
  readonly fill: Fill;
}

export interface FreehandMark {
  readonly id: string;
  readonly kind: "freehand";
  readonly points: readonly Point[];
  readonly color: string;
  readonly size: number;
}

export interface HighlightMark {
  readonly id: string;
  readonly kind: "highlight";
  readonly rect: Rect;
  readonly color: string;
}

export interface ConcealMark {
  readonly id: string;
  readonly kind: "conceal";
  readonly rect: Rect;
  readonly mode: ConcealMode;
}

export interface SpotlightMark {
  readonly id: string;
  readonly kind: "spotlight";
  readonly rect: Rect;
}

export interface CounterMark {
  readonly id: string;
  readonly kind: "counter";
  readonly center: Point;
  readonly color: string;
  readonly size: number;
  readonly value: number;
}

export interface TextMark {
  readonly id: string;
  readonly kind: "text";
  readonly origin: Point;
  readonly text: string;
  readonly color: string;
  readonly size: number;
  readonly textStyle: TextStyle;
}

export type Mark =
  | ArrowMark
  | LineMark
  | ShapeMark
  | FreehandMark
  | HighlightMark
  | ConcealMark
  | SpotlightMark
  | CounterMark
  | TextMark;

export type MarkKind = Mark["kind"];
export type Tool = "select" | MarkKind;

/** Marks whose geometry is one `rect`. */
export type RectMark = ShapeMark | HighlightMark | ConcealMark | SpotlightMark;

export interface Doc {
  readonly width: number;
  readonly height: number;
  readonly scale: number;
  readonly crop: Rect;
  readonly marks: readonly Mark[];
}

export interface Style {
  readonly arrowStyle: ArrowStyle;
  readonly color: string;
  readonly concealMode: ConcealMode;
  readonly dashed: boolean;
  readonly fill: Fill;
  readonly fontSize: number;
  readonly highlightColor: string;
  readonly size: number;
  readonly textStyle: TextStyle;
}

export const DEFAULT_STYLE: Style = {
  arrowStyle: "solid",
  color: "#e5383b",
  concealMode: "pixelate",
  dashed: false,
  fill: "outline",
  fontSize: 20,
  highlightColor: "#ffe74c",
  size: 4,
  textStyle: "plain",
};

export const HISTORY_LIMIT = 100;
/** Image pixels below which a drawn mark (and the canvas's marquee) is discarded. */
export const MIN_MARK_SIZE = 3;

export interface EditorState {
  readonly doc: Doc;
  readonly past: readonly Doc[];
  readonly future: readonly Doc[];
  readonly dragBase: Doc | null;
  readonly editingId: string | null;
  readonly selectedId: string | null;
  readonly selection: Rect | null;
  readonly style: Style;
  readonly tool: Tool;
}

export type EditorAction =
  | { readonly type: "setTool"; readonly tool: Tool }
  | { readonly type: "setStyle"; readonly style: Partial<Style> }
  | { readonly type: "commit"; readonly doc: Doc; readonly selectedId: string | null }
  | { readonly type: "beginDrag" }
  | { readonly type: "preview"; readonly doc: Doc }
  | { readonly type: "endDrag" }
  | { readonly type: "undo" }
  | { readonly type: "redo" }
  | { readonly type: "select"; readonly id: string | null }
  | { readonly type: "setSelection"; readonly rect: Rect | null }
  | { readonly type: "crop" }
  | { readonly type: "deleteSelected" }
  | { readonly type: "duplicateSelected"; readonly offset: number }
  | { readonly type: "nudge"; readonly dx: number; readonly dy: number }
  | { readonly type: "startEditing"; readonly id: string }
  | { readonly type: "finishEditing"; readonly text: string };

export type Handle = "start" | "end" | "nw" | "n" | "ne" | "e" | "se" | "s" | "sw" | "w";

/** Bounds of a text mark as last painted, or nothing when it has not been painted yet. */
export type TextBoundsOf = (id: string) => Rect | undefined;
