// The labels of the core's windows (core/src/base/window_labels.h keeps the same scheme): a
// window shown once is named by its kind ("editor"), one per display or shot carries a number
// ("overlay-3", "pin-12"), and a page kept ready carries "-standby-<n>" ("overlay-standby-2").

// overlay-3 -> overlay, pin-12 -> pin, editor -> editor
export function label_kind(label: string): string {
  return label.replace(/-[0-9]+$/, "");
}

// A page the core keeps ready shows nothing until it is taken over.
export function is_standby(label: string): boolean {
  return /-standby-[0-9]+$/.test(label);
}

export function is_overlay(label: string): boolean {
  return label.startsWith("overlay-");
}

export function is_pin(label: string): boolean {
  return label.startsWith("pin-");
}
