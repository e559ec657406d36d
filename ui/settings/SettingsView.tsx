// The settings window's page: edits the whole settings record on three tabs and sends it on every change.
import { useCallback, useEffect, useRef, useState } from "react";
import { CoreClient, assert_never, run_logged, type Settings } from "../shell";
import { PROBLEM_PREFIX, problems_after } from "./changes";
import { TABS, type Tab } from "./options";
import { AdvancedTab, GeneralTab, HotkeysTab, type Change } from "./tabs";
import "./settings.css";

export function SettingsView() {
  const [tab, setTab] = useState<Tab>("general");
  const [settings, setSettings] = useState<Settings | null>(null);
  const [problems, setProblems] = useState<string[]>([]);
  // The copy every change builds on, current even before React renders it.
  const copy = useRef<Settings | null>(null);

  // Read once: the window is hidden rather than closed, so this copy lives as long as the program.
  useEffect(() => {
    run_logged(async () => {
      const answer = await CoreClient.get_settings();
      copy.current = answer;
      setSettings(answer);
    })();
  }, []);

  const change = useCallback<Change>((build) => {
    if (!copy.current) return;
    const next = build(copy.current);
    copy.current = next;
    setSettings(next);
    // Not rolled back on failure; the answer that arrives last is shown.
    CoreClient.set_settings(next).then(
      (answer) => setProblems(problems_after({ answer })),
      (rejected: unknown) => setProblems(problems_after({ rejected })),
    );
  }, []);

  if (!settings) return null;
  return (
    <div className="settings">
      <nav className="tabs">
        {TABS.map(([id, text]) => (
          <button
            key={id}
            type="button"
            className={id === tab ? "active" : undefined}
            aria-pressed={id === tab}
            onClick={() => setTab(id)}
          >
            {text}
          </button>
        ))}
      </nav>
      <section className="panel">
        <TabRows tab={tab} settings={settings} change={change} />
        {problems.length > 0 && (
          <div className="problems">
            {problems.map((problem, i) => (
              <p key={i}>
                {PROBLEM_PREFIX}
                {problem}
              </p>
            ))}
          </div>
        )}
      </section>
    </div>
  );
}

function TabRows({ tab, settings, change }: { tab: Tab; settings: Settings; change: Change }) {
  switch (tab) {
    case "general":
      return <GeneralTab settings={settings} change={change} />;
    case "hotkeys":
      return <HotkeysTab settings={settings} change={change} />;
    case "advanced":
      return <AdvancedTab settings={settings} change={change} />;
    default:
      return assert_never(tab);
  }
}
