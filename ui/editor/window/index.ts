// The editor window: the view around the canvas, its commands and keys.
export { EditorRoot } from "./EditorRoot";
export { EditorView, type EditorViewProps } from "./EditorView";
export { EmptyEditor } from "./EmptyEditor";
export { OptionsBar, effective_kind, type OptionsBarProps } from "./OptionsBar";
export { SegmentedControl, type SegmentedControlProps, type SegmentOption } from "./SegmentedControl";
export { run_task, recognition_region, SAVE_DIALOG, type EditorCommand, type ViewTask, type CommandContext } from "./commands";
export { KEY_MAP, key_outcome, key_text, type KeyInput, type KeyOutcome } from "./keyboard";
export { TOOLS, PALETTE, HIGHLIGHT_PALETTE, STROKE_SIZES, FONT_SIZES, tool_for_key } from "./tools";
export { fit_zoom, effective_zoom, zoom_step, toggle_zoom, wheel_factor, type ZoomMode } from "./zoom";
