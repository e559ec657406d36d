// The record a change sends: the page's copy with one key, or one member of a nested record, replaced.
import type { AfterCapture, Hotkeys, Settings } from "../shell";

export function with_setting<K extends keyof Settings>(settings: Settings, key: K, value: Settings[K]): Settings {
  return { ...settings, [key]: value };
}

export function with_hotkey(settings: Settings, key: keyof Hotkeys, accelerator: string | null): Settings {
  return with_setting(settings, "hotkeys", { ...settings.hotkeys, [key]: accelerator });
}

export function with_after_capture(settings: Settings, flag: keyof AfterCapture, value: boolean): Settings {
  return with_setting(settings, "afterCapture", { ...settings.afterCapture, [flag]: value });
}

// A selection list's options, each as its value and its shown text; the first is the fallback.
export type Options<T extends string> = readonly (readonly [T, string])[];

// The chosen value when it is one of the options, else the first option's value.
export function chosen<T extends string>(options: Options<T>, value: string): T {
  return options.find(([name]) => name === value)?.[0] ?? options[0][0];
}

export const PROBLEM_PREFIX = "Kürzel nicht verfügbar: ";

// What the problem list shows after a set_settings: its answer, or the one rejection text.
export function problems_after(outcome: { answer: string[] } | { rejected: unknown }): string[] {
  return "answer" in outcome ? outcome.answer : [String(outcome.rejected)];
}
