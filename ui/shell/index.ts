// What every view uses from the shell.
export { CoreClient, invoke_with_image, type CoreClientApi, type PngBytes } from "./core_client";
export { ShotLoader, load_shot_image, type LoadedShot, type ShotInfoLoader } from "./shot_loader";
export { SettingsLoader } from "./settings_loader";
export { useSubscription } from "./use_subscription";
export { run_logged, assert_never } from "./run_logged";
export { shortcut_hint, format_accelerator } from "./keys";
export type * from "./records";
