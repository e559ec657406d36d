// The native file dialogs of the core.
import { invoke } from "./ipc";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

export interface OpenDialogOptions extends SaveDialogOptions {
  multiple?: boolean;
  directory?: boolean;
}

// The chosen absolute path, or null when cancelled.
export function save(options: SaveDialogOptions = {}): Promise<string | null> {
  return invoke("plugin:dialog|save", options);
}

// One path, a list of paths with multiple, or null when cancelled.
export function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke("plugin:dialog|open", options);
}
