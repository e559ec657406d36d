// Key texts as the user sees them, in the Windows notation with German modifier names.

const HINT_MODIFIERS: [symbols: string[], label: string][] = [
  [["⌃", "⌘"], "Strg"],
  [["⌥"], "Alt"],
  [["⇧"], "Umschalt"],
];

// "⇧⌘Z" -> "Strg+Umschalt+Z"
export function shortcut_hint(hint: string): string {
  const key = hint.replace(/[⌃⌘⌥⇧]/g, "");
  const labels = HINT_MODIFIERS.filter(([symbols]) => symbols.some((s) => hint.includes(s))).map(
    ([, label]) => label,
  );
  return [...labels, key].join("+");
}

const MODIFIER_NAMES: Record<string, string> = {
  CmdOrCtrl: "Strg",
  Control: "Strg",
  Ctrl: "Strg",
  Alt: "Alt",
  Option: "Alt",
  Shift: "Umschalt",
  Cmd: "Win",
  Command: "Win",
  Super: "Win",
};

const MODIFIER_ORDER = ["Strg", "Alt", "Umschalt", "Win"];

const KEY_NAMES: Record<string, string> = {
  ArrowDown: "↓",
  ArrowLeft: "←",
  ArrowRight: "→",
  ArrowUp: "↑",
  Backquote: "`",
  Backslash: "\\",
  BracketLeft: "[",
  BracketRight: "]",
  Comma: ",",
  Period: ".",
  Semicolon: ";",
  Slash: "/",
  Quote: "'",
  Enter: "↩",
  Equal: "=",
  Minus: "-",
  Escape: "⎋",
  Space: "Leertaste",
  Tab: "⇥",
};

// "CmdOrCtrl+Shift+1" -> "Strg+Umschalt+1"
export function format_accelerator(accelerator: string): string {
  const pieces = accelerator.split("+");
  const key = pieces.pop() ?? "";
  const modifiers = [...new Set(pieces.map((piece) => (Object.hasOwn(MODIFIER_NAMES, piece) ? MODIFIER_NAMES[piece] : piece)))];
  const rank = (m: string) => MODIFIER_ORDER.indexOf(m);
  // Unknown pieces (rank -1) come first, in their given order; sort is stable.
  modifiers.sort((a, b) => rank(a) - rank(b));
  return [...modifiers, key_name(key)].join("+");
}

function key_name(key: string): string {
  if (Object.hasOwn(KEY_NAMES, key)) return KEY_NAMES[key];
  return key
    .replace(/^(Key|Digit)/, "")
    .replace(/^Numpad/, "Num ")
    .toUpperCase();
}
