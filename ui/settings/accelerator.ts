// Turns a key press into the accelerator text stored in the settings' shortcuts.

export type KeyPress = Pick<KeyboardEvent, "code" | "ctrlKey" | "altKey" | "shiftKey" | "metaKey">;

// A modifier alone is never a shortcut.
const MODIFIER_CODES = new Set([
  "MetaLeft",
  "MetaRight",
  "ShiftLeft",
  "ShiftRight",
  "AltLeft",
  "AltRight",
  "ControlLeft",
  "ControlRight",
  "CapsLock",
  "Fn",
]);

const FUNCTION_KEY = /^F[0-9]{1,2}$/;

// The key is named by its physical code (US layout position), so German Z is recorded as KeyY.
export function accelerator_from_key(event: KeyPress): string | null {
  if (event.code === "" || MODIFIER_CODES.has(event.code)) return null;
  const modifiers: string[] = [];
  if (event.ctrlKey) modifiers.push("Control");
  if (event.altKey) modifiers.push("Alt");
  if (event.shiftKey) modifiers.push("Shift");
  if (event.metaKey) modifiers.push("Super");
  if (modifiers.length === 0 && !FUNCTION_KEY.test(event.code)) return null;
  return [...modifiers, event.code].join("+");
}
