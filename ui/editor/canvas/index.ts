export { EditorCanvas, type EditorCanvasProps } from "./EditorCanvas";
export { TextEditBox, type TextEditBoxProps } from "./TextEditBox";
export { HIT_TOLERANCE, HANDLE_RADIUS, TOOL_CURSORS, type CanvasCursor } from "./constants";
export {
  client_to_image,
  pointer_down,
  pointer_move,
  pointer_up,
  to_image_point,
  type Drag,
  type DragKind,
  type PointerOutcome,
  type PressContext,
  type ScreenBox,
} from "./pointer";
export { text_box_extent, text_box_layout, type TextBoxLayout } from "./text_box_layout";
