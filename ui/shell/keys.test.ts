import { expect, test } from "vitest";
import { format_accelerator, shortcut_hint } from "./keys";

test("shortcut_hint writes the symbol hints in the Windows notation", () => {
  const cases: [string, string][] = [
    ["⇧⌘Z", "Strg+Umschalt+Z"],
    ["⌘S", "Strg+S"],
    ["⌘0", "Strg+0"],
    ["⌃⌘X", "Strg+X"],
    ["⇧⌥⌃T", "Strg+Alt+Umschalt+T"],
    ["Esc", "Esc"],
    ["", ""],
  ];
  for (const [hint, shown] of cases) expect(shortcut_hint(hint), hint).toBe(shown);
});

test("format_accelerator maps, de-duplicates and orders modifiers and names the key", () => {
  const cases: [string, string][] = [
    ["CmdOrCtrl+Shift+1", "Strg+Umschalt+1"],
    ["Control+Alt+CmdOrCtrl+O", "Strg+Alt+O"],
    ["Shift+Space", "Umschalt+Leertaste"],
    ["", ""],
    ["Alt+Numpad5", "Alt+NUM 5"],
    ["Super+Shift+KeyS", "Umschalt+Win+S"],
    ["Control+Digit1", "Strg+1"],
    ["Cmd+Option+Ctrl+F5", "Strg+Alt+Win+F5"],
    ["Shift+Hyper+Command+Meta+KeyA", "Hyper+Meta+Umschalt+Win+A"],
    ["Control+ArrowDown", "Strg+↓"],
    ["Alt+ArrowLeft", "Alt+←"],
    ["Alt+ArrowRight", "Alt+→"],
    ["Alt+ArrowUp", "Alt+↑"],
    ["Control+Backquote", "Strg+`"],
    ["Control+Backslash", "Strg+\\"],
    ["Control+BracketLeft", "Strg+["],
    ["Control+BracketRight", "Strg+]"],
    ["Control+Comma", "Strg+,"],
    ["Control+Period", "Strg+."],
    ["Control+Semicolon", "Strg+;"],
    ["Control+Slash", "Strg+/"],
    ["Control+Quote", "Strg+'"],
    ["Control+Enter", "Strg+↩"],
    ["Control+Equal", "Strg+="],
    ["Control+Minus", "Strg+-"],
    ["Escape", "⎋"],
    ["Alt+Tab", "Alt+⇥"],
    ["Control+NumpadAdd", "Strg+NUM ADD"],
    ["Control+constructor", "Strg+CONSTRUCTOR"],
  ];
  for (const [accelerator, shown] of cases) expect(format_accelerator(accelerator), accelerator).toBe(shown);
});
