// Keeps a view supplied with the settings, read again whenever the window gains the focus.
import { useState } from "react";
import { on_focus_changed } from "../framework";
import { CoreClient } from "./core_client";
import type { Settings } from "./records";
import { useSubscription } from "./use_subscription";

export function SettingsLoader(): Settings | null {
  const [settings, setSettings] = useState<Settings | null>(null);

  useSubscription((alive) => {
    const load = () => {
      CoreClient.get_settings().then(
        (answer) => {
          if (alive()) setSettings(answer);
        },
        (error: unknown) => console.error("Einstellungen nicht geladen:", error),
      );
    };
    load();
    return on_focus_changed((focused) => {
      if (focused) load();
    });
  }, "Fokusereignis nicht abonniert:");

  return settings;
}
