// The editor's header bar: the actions, the tools, the crop button and the read-outs.
import type { ReactNode } from "react";
import { DRAG_REGION_ATTRIBUTE } from "../../framework";
import { shortcut_hint } from "../../shell";
import type { EditorAction, EditorState } from "../model/types";
import type { EditorCommand } from "./commands";
import { Icon, type IconName } from "./icons";
import { TOOLS, tool_title } from "./tools";

const drag_region = { [DRAG_REGION_ATTRIBUTE]: "" };

const ACTIONS: readonly { command: EditorCommand; icon: IconName; title: string }[] = [
  { command: "copy-image", icon: "copy", title: `Kopieren (${shortcut_hint("⇧⌘C")}, Esc)` },
  { command: "save", icon: "save", title: `Sichern (${shortcut_hint("⌘S")})` },
  { command: "pin", icon: "pin", title: `Anpinnen (${shortcut_hint("⌘P")})` },
  { command: "ocr", icon: "ocr", title: `Text erkennen (${shortcut_hint("⇧⌘T")})` },
];

/** A header bar that moves the window; the empty editor shows it without children. */
export function ToolbarFrame({ children }: { children?: ReactNode }) {
  return (
    <header className="toolbar" {...drag_region}>
      {children}
    </header>
  );
}

export interface ToolbarProps {
  readonly state: EditorState;
  readonly dispatch: (action: EditorAction) => void;
  readonly run: (command: EditorCommand) => void;
  readonly readouts: ReactNode;
}

export function Toolbar({ state, dispatch, run, readouts }: ToolbarProps) {
  return (
    <ToolbarFrame>
      <div className="group">
        {ACTIONS.map(({ command, icon, title }) => (
          <button key={command} type="button" title={title} onClick={() => run(command)}>
            <Icon name={icon} />
          </button>
        ))}
      </div>
      <div className="group tools">
        {TOOLS.map((entry) => (
          <button
            key={entry.tool}
            type="button"
            title={tool_title(entry)}
            className={entry.tool === state.tool ? "active" : undefined}
            aria-pressed={entry.tool === state.tool}
            onClick={() => dispatch({ type: "setTool", tool: entry.tool })}
          >
            <Icon name={entry.tool} />
          </button>
        ))}
        {state.selection !== null && (
          <button type="button" title="Zuschneiden (↩)" onClick={() => dispatch({ type: "crop" })}>
            <Icon name="crop" />
          </button>
        )}
      </div>
      <div className="toolbar-spacer" {...drag_region} />
      <div className="info">{readouts}</div>
    </ToolbarFrame>
  );
}
