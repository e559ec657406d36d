// The first-start window: where the program lives, three of its shortcuts, and the way on.
import { CoreClient, SettingsLoader, run_logged, type ActionId } from "../shell";
import { welcome_shortcut_lines } from "./welcome";
import "./popups.css";

// The window closes only once the action was accepted.
const run_then_close = (action: ActionId) =>
  run_logged(async () => {
    await CoreClient.run_action(action);
    await CoreClient.close_window();
  });

const open_settings = run_then_close("settings");
const capture_area = run_then_close("capture-area");
const done = run_logged(CoreClient.close_window);

export function WelcomeView() {
  const settings = SettingsLoader();
  return (
    <div className="welcome">
      <img className="welcome-icon" src="/icon.png" alt="" />
      <h1>Installation erfolgreich</h1>
      <p className="welcome-lead">
        Plavo läuft jetzt <strong>im Infobereich der Leiste</strong> und wartet auf dein erstes
        Bildschirmfoto.
      </p>
      <div className="welcome-keys">
        {welcome_shortcut_lines(settings).map(({ shortcut, caption }) => (
          <div className="welcome-key" key={caption}>
            <span className="welcome-shortcut">{shortcut}</span>
            <span className="welcome-caption">{caption}</span>
          </div>
        ))}
      </div>
      <p className="welcome-note">
        Alle Kürzel kannst du in den Einstellungen ändern. Plavo startet auf Wunsch bei der Anmeldung.
      </p>
      <div className="welcome-actions">
        <button type="button" onClick={open_settings}>
          Einstellungen
        </button>
        <button type="button" className="primary" onClick={capture_area}>
          Bereich aufnehmen
        </button>
        <button type="button" onClick={done}>
          Fertig
        </button>
      </div>
    </div>
  );
}
