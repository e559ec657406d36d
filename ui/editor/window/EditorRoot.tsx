// The page of the "editor" window: the editor for the current shot, or the empty editor.
import { useEffect } from "react";
import { on_drag_drop_event, type UnlistenFn } from "../../framework";
import { CoreClient, SettingsLoader, ShotLoader, run_logged } from "../../shell";
import { EditorView } from "./EditorView";
import { EmptyEditor } from "./EmptyEditor";

export function EditorRoot() {
  const shot = ShotLoader();
  const settings = SettingsLoader();

  useEffect(() => {
    let alive = true;
    let end: UnlistenFn | null = null;
    on_drag_drop_event((event) => {
      if (event.type === "drop" && event.paths.length > 0) {
        const paths = event.paths;
        run_logged(() => CoreClient.open_images(paths))();
      }
    }).then(
      (unlisten) => {
        if (alive) end = unlisten;
        else unlisten();
      },
      (error: unknown) => console.error("Dateiablage nicht abonniert:", error),
    );
    return () => {
      alive = false;
      end?.();
    };
  }, []);

  if (!shot) return <EmptyEditor />;
  // A new id starts a fresh view; the same id keeps the annotations.
  return <EditorView key={shot.info.id} shot={shot} settings={settings} />;
}
