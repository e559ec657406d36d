// The style controls of the selected mark's kind, or of the current tool, and undo and redo.
import type { ReactNode } from "react";
import type { ArrowStyle, ConcealMode, EditorAction, EditorState, Fill, Style, TextStyle, Tool } from "../model/types";
import { shortcut_hint } from "../../shell";
import { Icon } from "./icons";
import { SegmentedControl, type SegmentOption } from "./SegmentedControl";
import { FONT_SIZES, HIGHLIGHT_PALETTE, PALETTE, STROKE_SIZES, size_options } from "./tools";

export interface OptionsBarProps {
  readonly state: EditorState;
  readonly dispatch: (action: EditorAction) => void;
}

const STROKE_OPTIONS = size_options(STROKE_SIZES, "Stärke");
const FONT_OPTIONS = size_options(FONT_SIZES, "Schrift");
const TEXT_STYLES: SegmentOption<TextStyle>[] = [
  { label: "Text", title: "Farbiger Text mit Kontur", value: "plain" },
  { label: "Etikett", title: "Text auf farbigem Grund", value: "label" },
];
const ARROW_STYLES: SegmentOption<ArrowStyle>[] = [
  { label: "Gefüllt", title: "Gefüllte Spitze", value: "solid" },
  { label: "Offen", title: "Offene Spitze", value: "open" },
];
const FILLS: SegmentOption<Fill>[] = [
  { label: "Rahmen", title: "Nur Umriss", value: "outline" },
  { label: "Gefüllt", title: "Gefüllte Fläche", value: "filled" },
];
const DASHES: SegmentOption<boolean>[] = [
  { label: "Durchgezogen", title: "Durchgezogene Linie", value: false },
  { label: "Gestrichelt", title: "Gestrichelte Linie", value: true },
];
const CONCEAL_MODES: SegmentOption<ConcealMode>[] = [
  { label: "Verpixeln", title: "Grobe Pixel", value: "pixelate" },
  { label: "Weichzeichnen", title: "Unscharf", value: "blur" },
];

const WITHOUT_COLOR: readonly Tool[] = ["select", "conceal", "spotlight", "highlight"];
const WITH_STROKE: readonly Tool[] = ["arrow", "line", "rect", "oval", "freehand", "counter"];

/** The kind whose controls are shown: the selected mark's, else the current tool. */
export function effective_kind(state: EditorState): Tool {
  const selected = state.doc.marks.find((mark) => mark.id === state.selectedId);
  return selected?.kind ?? state.tool;
}

interface PaletteProps {
  readonly colors: readonly string[];
  readonly current: string;
  readonly onPick: (color: string) => void;
  readonly children?: ReactNode;
}

function Palette({ colors, current, onPick, children }: PaletteProps) {
  return (
    <div className="palette">
      {colors.map((color) => (
        <button
          key={color}
          type="button"
          className={color === current ? "color active" : "color"}
          style={{ background: color }}
          aria-label={color}
          aria-pressed={color === current}
          onClick={() => onPick(color)}
        />
      ))}
      {children}
    </div>
  );
}

export function OptionsBar({ state, dispatch }: OptionsBarProps) {
  const kind = effective_kind(state);
  const { style } = state;
  const set = (change: Partial<Style>) => dispatch({ type: "setStyle", style: change });
  return (
    <div className="options">
      {!WITHOUT_COLOR.includes(kind) && (
        <Palette colors={PALETTE} current={style.color} onPick={(color) => set({ color })}>
          <label className="color custom" title="Eigene Farbe">
            <span className="visually-hidden">Eigene Farbe</span>
            <input type="color" value={style.color} onChange={(event) => set({ color: event.target.value })} />
          </label>
        </Palette>
      )}
      {kind === "highlight" && (
        <Palette colors={HIGHLIGHT_PALETTE} current={style.highlightColor} onPick={(highlightColor) => set({ highlightColor })} />
      )}
      {WITH_STROKE.includes(kind) && (
        <SegmentedControl value={style.size} options={STROKE_OPTIONS} onChange={(size) => set({ size })} />
      )}
      {kind === "text" && (
        <>
          <SegmentedControl value={style.fontSize} options={FONT_OPTIONS} onChange={(fontSize) => set({ fontSize })} />
          <SegmentedControl value={style.textStyle} options={TEXT_STYLES} onChange={(textStyle) => set({ textStyle })} />
        </>
      )}
      {kind === "arrow" && (
        <SegmentedControl value={style.arrowStyle} options={ARROW_STYLES} onChange={(arrowStyle) => set({ arrowStyle })} />
      )}
      {(kind === "rect" || kind === "oval") && (
        <SegmentedControl value={style.fill} options={FILLS} onChange={(fill) => set({ fill })} />
      )}
      {kind === "line" && <SegmentedControl value={style.dashed} options={DASHES} onChange={(dashed) => set({ dashed })} />}
      {kind === "conceal" && (
        <SegmentedControl value={style.concealMode} options={CONCEAL_MODES} onChange={(concealMode) => set({ concealMode })} />
      )}
      {kind === "select" && (
        <span className="hint">Ziehen wählt einen Bereich · ↩ schneidet zu · Tab kopiert die Farbe</span>
      )}
      <div className="options-spacer" />
      <button
        type="button"
        title={`Widerrufen (${shortcut_hint("⌘Z")})`}
        disabled={state.past.length === 0}
        onClick={() => dispatch({ type: "undo" })}
      >
        <Icon name="undo" />
      </button>
      <button
        type="button"
        title={`Wiederholen (${shortcut_hint("⇧⌘Z")})`}
        disabled={state.future.length === 0}
        onClick={() => dispatch({ type: "redo" })}
      >
        <Icon name="redo" />
      </button>
    </div>
  );
}
