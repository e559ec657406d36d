// The rows of the three tabs. Each change hands over a function that builds the new record from
// the page's latest copy.
import { CoreClient, run_logged, type AfterCapture, type Settings } from "../shell";
import { with_after_capture, with_hotkey, with_setting } from "./changes";
import { Check, Choice, Radio, Row } from "./controls";
import { HotkeyRecorder } from "./HotkeyRecorder";
import { AREA_OPENS, COLOR_FORMATS, CURSOR_CAPTURE, HOTKEY_NOTE, HOTKEY_ROWS, THUMBNAIL_CLOSING } from "./options";

export type Change = (build: (copy: Settings) => Settings) => void;

// A control's callback that replaces one top-level key.
function setter(change: Change) {
  return <K extends keyof Settings>(key: K) =>
    (value: Settings[K]) =>
      change((s) => with_setting(s, key, value));
}

interface TabProps {
  settings: Settings;
  change: Change;
}

export function GeneralTab({ settings, change }: TabProps) {
  const folder = settings.saveFolder ?? "Schreibtisch";
  const choose_folder = run_logged(async () => {
    const path = await CoreClient.choose_save_folder();
    if (path !== null) change((s) => with_setting(s, "saveFolder", path));
  });
  const set = setter(change);
  const after = (flag: keyof AfterCapture) => (value: boolean) =>
    change((s) => with_after_capture(s, flag, value));
  return (
    <>
      <Row label="Ordner für Bilder">
        <button type="button" className="path" title={folder} onClick={choose_folder}>
          {folder}
        </button>
      </Row>
      <Row label="Format">
        <Radio group="format" text="PNG" checked={settings.saveFormat === "png"} onSelect={() => set("saveFormat")("png")} />
        <Radio
          group="format"
          text="Automatisch (PNG oder JPEG)"
          checked={settings.saveFormat === "auto"}
          onSelect={() => set("saveFormat")("auto")}
        />
      </Row>
      <Row label="Retina-Bilder">
        <Check text="Beim Speichern auf 1× verkleinern" checked={settings.downscaleOnSave} onChange={set("downscaleOnSave")} />
      </Row>
      <hr />
      <Row label="Nach der Aufnahme">
        <Check text="Zeigen" checked={settings.afterCapture.show} onChange={after("show")} />
        <Check text="Kopieren" checked={settings.afterCapture.copy} onChange={after("copy")} />
        <Check text="Speichern" checked={settings.afterCapture.save} onChange={after("save")} />
      </Row>
      <Row label="Bereich öffnet">
        <Choice options={AREA_OPENS} value={settings.areaOpens} onChange={set("areaOpens")} />
      </Row>
      <Row label="Vorschau schließen">
        <Choice options={THUMBNAIL_CLOSING} value={settings.thumbnailClosing} onChange={set("thumbnailClosing")} />
      </Row>
      <hr />
      <Row label="Autostart">
        <Check text="Beim Anmelden starten" checked={settings.launchAtLogin} onChange={set("launchAtLogin")} />
      </Row>
    </>
  );
}

export function HotkeysTab({ settings, change }: TabProps) {
  return (
    <>
      {HOTKEY_ROWS.map(([key, label]) => (
        <Row key={key} label={label}>
          <HotkeyRecorder value={settings.hotkeys[key]} onChange={(value) => change((s) => with_hotkey(s, key, value))} />
        </Row>
      ))}
      <p className="note">{HOTKEY_NOTE}</p>
    </>
  );
}

export function AdvancedTab({ settings, change }: TabProps) {
  const set = setter(change);
  return (
    <>
      <Row label="Mauszeiger">
        <Choice options={CURSOR_CAPTURE} value={settings.captureCursor} onChange={set("captureCursor")} />
      </Row>
      <Row label="Texterkennung">
        <Check text="Zeilenumbrüche entfernen" checked={settings.ocrRemoveLineBreaks} onChange={set("ocrRemoveLineBreaks")} />
      </Row>
      <Row label="Esc im Editor">
        <Check text="Bild kopieren" checked={settings.escCopies} onChange={set("escCopies")} />
        <Check text="Bild speichern" checked={settings.escSaves} onChange={set("escSaves")} />
      </Row>
      <Row label="Editor">
        <Check text="Immer im Vordergrund" checked={settings.alwaysOnTop} onChange={set("alwaysOnTop")} />
        <Check text="100 % bevorzugen, wenn das Bild passt" checked={settings.preferActualSize} onChange={set("preferActualSize")} />
      </Row>
      <Row label="Farbformat">
        <Choice options={COLOR_FORMATS} value={settings.colorFormat} onChange={set("colorFormat")} />
      </Row>
    </>
  );
}
