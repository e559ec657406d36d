// Records one shortcut by pressing it, while the core's global shortcuts are suspended.
import { useEffect, useRef, useState } from "react";
import { CoreClient, format_accelerator, run_logged } from "../shell";
import { accelerator_from_key } from "./accelerator";

export interface HotkeyRecorderProps {
  value: string | null;
  onChange: (accelerator: string | null) => void;
}

export function HotkeyRecorder({ value, onChange }: HotkeyRecorderProps) {
  const [recording, setRecording] = useState(false);
  const latest = useRef(onChange);
  latest.current = onChange;

  useEffect(() => {
    if (!recording) return;
    run_logged(CoreClient.suspend_hotkeys)();
    const on_key = (event: KeyboardEvent) => {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.code === "Escape") {
        setRecording(false);
        return;
      }
      const accelerator = accelerator_from_key(event);
      if (accelerator === null) return;
      latest.current(accelerator);
      setRecording(false);
    };
    // Capture phase on the window: ahead of every other listener of the page.
    window.addEventListener("keydown", on_key, true);
    // Runs after the change's set_settings was sent, so the core registers the new shortcut on resume.
    return () => {
      window.removeEventListener("keydown", on_key, true);
      run_logged(CoreClient.resume_hotkeys)();
    };
  }, [recording]);

  const text = recording ? "Kürzel drücken …" : value === null ? "Aufnehmen" : format_accelerator(value);
  return (
    <div className="recorder">
      <button
        type="button"
        className={recording ? "recording" : undefined}
        onClick={() => setRecording((r) => !r)}
        onBlur={() => setRecording(false)}
      >
        {text}
      </button>
      {value !== null && !recording && (
        <button type="button" className="clear" aria-label="Kürzel entfernen" onClick={() => onChange(null)}>
          ×
        </button>
      )}
    </div>
  );
}
