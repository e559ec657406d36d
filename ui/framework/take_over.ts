// A page kept ready under a standby label is taken over by the core for a real window: the core
// calls window.__PLAVO__.take_over(label), and the page shows that label's view from then on.
import { plavo_global } from "./ipc";

type Listener = (label: string) => void;
const listeners = new Set<Listener>();

// Defines window.__PLAVO__.take_over; safe to call more than once.
export function install_take_over(): void {
  plavo_global().take_over = (label: unknown) => {
    if (typeof label !== "string") return;
    plavo_global().label = label;
    for (const listener of [...listeners]) listener(label);
  };
}

// Calls back with the new label on every take-over; returns the function that stops it.
export function on_label_changed(callback: Listener): () => void {
  listeners.add(callback);
  return () => void listeners.delete(callback);
}
