// Keeps a view supplied with the settings, read again whenever the window gains the focus.
import { useEffect, useState } from "react";
import { on_focus_changed, type UnlistenFn } from "../framework";
import { CoreClient } from "./core_client";
import type { Settings } from "./records";

export function SettingsLoader(): Settings | null {
  const [settings, setSettings] = useState<Settings | null>(null);

  useEffect(() => {
    let alive = true;
    let subscription: UnlistenFn | null = null;
    const load = () => {
      CoreClient.get_settings().then(
        (answer) => {
          if (alive) setSettings(answer);
        },
        (error: unknown) => console.error("Einstellungen nicht geladen:", error),
      );
    };
    load();
    on_focus_changed((focused) => {
      if (focused) load();
    }).then(
      (end) => {
        if (alive) subscription = end;
        else end();
      },
      (error: unknown) => console.error("Fokusereignis nicht abonniert:", error),
    );
    return () => {
      alive = false;
      subscription?.();
    };
  }, []);

  return settings;
}
