import { expect, test } from "vitest";
import { accelerator_from_key, type KeyPress } from "./accelerator";

function press(code: string, held = ""): KeyPress {
  return {
    code,
    ctrlKey: held.includes("c"),
    altKey: held.includes("a"),
    shiftKey: held.includes("s"),
    metaKey: held.includes("m"),
  };
}

test("a key press becomes modifiers in fixed order and the physical key code", () => {
  const cases: [KeyPress, string | null][] = [
    [press("KeyS", "cs"), "Control+Shift+KeyS"],
    [press("KeyA", "msac"), "Control+Alt+Shift+Super+KeyA"],
    [press("Digit4", "a"), "Alt+Digit4"],
    [press("F9"), "F9"],
    [press("F24"), "F24"],
    [press("F5", "s"), "Shift+F5"],
    [press("KeyY", "c"), "Control+KeyY"],
    [press("Numpad5", "m"), "Super+Numpad5"],
    [press("Space", "s"), "Shift+Space"],
    // Without a modifier only function keys count.
    [press("KeyA"), null],
    [press("Digit1"), null],
    [press("Escape"), null],
    [press("F"), null],
    [press("F123"), null],
    [press("Fn"), null],
    [press("Enter"), null],
    // A modifier alone, however many are held, is never a shortcut.
    [press("ShiftLeft", "s"), null],
    [press("ShiftRight", "cs"), null],
    [press("ControlLeft", "c"), null],
    [press("ControlRight", "c"), null],
    [press("AltLeft", "a"), null],
    [press("AltRight", "ca"), null],
    [press("MetaLeft", "m"), null],
    [press("MetaRight", "m"), null],
    [press("CapsLock", "c"), null],
    [press("Fn", "c"), null],
    [press("", "cs"), null],
  ];
  for (const [event, accelerator] of cases) expect(accelerator_from_key(event), JSON.stringify(event)).toBe(accelerator);
});
