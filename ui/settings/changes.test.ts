import { expect, test } from "vitest";
import type { Settings } from "../shell";
import { default_settings } from "../tests/default_settings";
import { chosen, problems_after, with_after_capture, with_hotkey, with_setting } from "./changes";
import { AREA_OPENS, COLOR_FORMATS, CURSOR_CAPTURE, THUMBNAIL_CLOSING } from "./options";

test("a change replaces one key or one nested member and keeps every other value of the copy", () => {
  const copy: Settings = {
    ...default_settings(),
    launchAtLogin: true,
    welcomeShown: true,
    afterCapture: { show: false, copy: true, save: false },
    hotkeys: { ...default_settings().hotkeys, showApp: "Alt+KeyE" },
  };
  const frozen = JSON.stringify(copy);
  const cases: [string, Settings, Partial<Settings>][] = [
    ["folder", with_setting(copy, "saveFolder", "/home/u/Bilder"), { saveFolder: "/home/u/Bilder" }],
    ["format", with_setting(copy, "saveFormat", "png"), { saveFormat: "png" }],
    ["colour", with_setting(copy, "colorFormat", "oklch"), { colorFormat: "oklch" }],
    ["login", with_setting(copy, "launchAtLogin", false), { launchAtLogin: false }],
    ["after save", with_after_capture(copy, "save", true), { afterCapture: { show: false, copy: true, save: true } }],
    ["after copy", with_after_capture(copy, "copy", false), { afterCapture: { show: false, copy: false, save: false } }],
    [
      "recorded",
      with_hotkey(copy, "repeatArea", "Control+Shift+KeyS"),
      { hotkeys: { ...copy.hotkeys, repeatArea: "Control+Shift+KeyS" } },
    ],
    ["cleared", with_hotkey(copy, "fullscreen", null), { hotkeys: { ...copy.hotkeys, fullscreen: null } }],
  ];
  for (const [name, sent, replaced] of cases) {
    expect(sent, name).toEqual({ ...copy, ...replaced });
    expect(Object.keys(sent), name).toEqual(Object.keys(copy));
  }
  expect(JSON.stringify(copy)).toBe(frozen);
});

test("a selection list sends the chosen name, or its first option's for any other value", () => {
  const cases: [string, string, string][] = [
    ["area", "thumbnail", "thumbnail"],
    ["area", "editor", "editor"],
    ["area", "Vorschau", "editor"],
    ["closing", "automatic", "automatic"],
    ["closing", "", "manual"],
    ["cursor", "exclude", "exclude"],
    ["cursor", "include", "include"],
    ["cursor", "never", "auto"],
    ["colour", "cssRgba", "cssRgba"],
    ["colour", "RGB", "hex"],
    ["colour", "constructor", "hex"],
  ];
  const lists = { area: AREA_OPENS, closing: THUMBNAIL_CLOSING, cursor: CURSOR_CAPTURE, colour: COLOR_FORMATS };
  for (const [list, value, sent] of cases)
    expect(chosen<string>(lists[list as keyof typeof lists], value), `${list} ${value}`).toBe(sent);
});

test("the problem list holds the answer of set_settings, or its one rejection text", () => {
  const cases: [Parameters<typeof problems_after>[0], string[]][] = [
    [{ answer: [] }, []],
    [{ answer: ["Control+KeyA: schon belegt", "F5: ungültig"] }, ["Control+KeyA: schon belegt", "F5: ungültig"]],
    [{ rejected: "Autostart konnte nicht geändert werden" }, ["Autostart konnte nicht geändert werden"]],
    [{ rejected: "" }, [""]],
  ];
  for (const [outcome, problems] of cases) expect(problems_after(outcome)).toEqual(problems);
});
