// The page of the "editor" window: the editor for the current shot, or the empty editor.
import { on_drag_drop_event } from "../../framework";
import { CoreClient, SettingsLoader, ShotLoader, run_logged, useSubscription } from "../../shell";
import { EditorView } from "./EditorView";
import { EmptyEditor } from "./EmptyEditor";

export function EditorRoot() {
  const shot = ShotLoader();
  const settings = SettingsLoader();

  useSubscription(
    () =>
      on_drag_drop_event((event) => {
        if (event.type === "drop" && event.paths.length > 0) {
          const paths = event.paths;
          run_logged(() => CoreClient.open_images(paths))();
        }
      }),
    "Dateiablage nicht abonniert:",
  );

  if (!shot) return <EmptyEditor />;
  // A new id starts a fresh view; the same id keeps the annotations.
  return <EditorView key={shot.info.id} shot={shot} settings={settings} />;
}
