// The after-capture preview: the current shot with copy, save, edit and close, and optional closing
// when the window loses the focus.
import { useEffect, useRef, useState } from "react";
import { DRAG_REGION_ATTRIBUTE, on_focus_changed } from "../framework";
import { CoreClient, SettingsLoader, ShotLoader, run_logged, type LoadedShot } from "../shell";
import { Icon } from "../editor/window/icons";
import { closes_on_blur } from "./thumbnail";
import "./popups.css";

const dragRegion = { [DRAG_REGION_ATTRIBUTE]: "" };

export function ThumbnailView() {
  const shot = ShotLoader();
  const settings = SettingsLoader();
  const latestSettings = useRef(settings);
  useEffect(() => {
    latestSettings.current = settings;
  }, [settings]);

  useEffect(() => {
    const subscription = on_focus_changed((focused) => {
      if (!focused && closes_on_blur(latestSettings.current)) run_logged(CoreClient.close_window)();
    });
    subscription.catch((error: unknown) => console.error("Fokusereignis nicht abonniert:", error));
    // Ends the subscription once it is in place, also when the view went first.
    return () => void subscription.then((end) => end(), () => {});
  }, []);

  if (!shot) return null;
  // Keyed by the shot, so a new shot starts with no status.
  return <ThumbnailPanel key={shot.info.id} shot={shot} />;
}

function ThumbnailPanel({ shot }: { shot: LoadedShot }) {
  const [status, setStatus] = useState<string | null>(null);
  const id = shot.info.id;

  const copy = run_logged(async () => {
    await CoreClient.export_shot(id, { kind: "copy" });
    await CoreClient.close_window();
  });
  const save = run_logged(async () => {
    try {
      // The core's notification names the path.
      await CoreClient.export_shot(id, { kind: "save" });
      setStatus("Gespeichert");
    } catch (error) {
      setStatus(error instanceof Error ? error.message : String(error));
    }
  });
  const edit = run_logged(CoreClient.edit_current);
  const close = run_logged(CoreClient.close_window);

  return (
    <div className="thumbnail">
      <button type="button" className="thumbnail-image" title="Im Editor öffnen" onClick={edit}>
        <img src={shot.image.src} alt="Aufnahme" draggable={false} />
      </button>
      <div className="thumbnail-bar" {...dragRegion}>
        <button type="button" className="icon-button" title="Kopieren" onClick={copy}>
          <Icon name="copy" />
        </button>
        <button type="button" className="icon-button" title="Speichern" onClick={save}>
          <Icon name="save" />
        </button>
        <button type="button" className="icon-button" title="Bearbeiten" onClick={edit}>
          <Icon name="edit" />
        </button>
        <span className="thumbnail-status" {...dragRegion}>
          {status}
        </span>
        <button type="button" className="icon-button" title="Schließen" onClick={close}>
          <Icon name="close" />
        </button>
      </div>
    </div>
  );
}
