// The editor before any shot: a line and three buttons that start captures.
import { CoreClient, run_logged, type ActionId } from "../../shell";
import { ToolbarFrame } from "./Toolbar";
import "./editor.css";

const START: readonly [ActionId, string][] = [
  ["capture-area", "Bereich aufnehmen"],
  ["capture-fullscreen", "Vollbild"],
  ["open-file", "Bild öffnen …"],
];

export function EmptyEditor() {
  return (
    <div className="editor">
      <ToolbarFrame />
      <main className="stage">
        <div className="empty">
          <p>Noch keine Aufnahme.</p>
          <div className="empty-actions">
            {START.map(([id, label]) => (
              <button key={id} type="button" onClick={run_logged(() => CoreClient.run_action(id))}>
                {label}
              </button>
            ))}
          </div>
        </div>
      </main>
    </div>
  );
}
