// The settings window's page.
export { SettingsView } from "./SettingsView";
export { HotkeyRecorder, type HotkeyRecorderProps } from "./HotkeyRecorder";
export { accelerator_from_key, type KeyPress } from "./accelerator";
