// Page start-up: name the view on the root element, then render the view of this window's label.
import { createRoot } from "react-dom/client";
import { current_label, install_framework } from "../framework";
import { ViewRouter } from "./view_router";

// overlay-3 -> overlay, pin-12 -> pin, editor -> editor
export function view_name(label: string): string {
  return label.replace(/-[0-9]+$/, "");
}

export function boot(doc: Document = document): void {
  install_framework(doc);
  const label = current_label();
  doc.documentElement.dataset.view = view_name(label);
  doc.documentElement.dataset.platform = "windows";
  const root = doc.getElementById("root");
  if (!root) return;
  createRoot(root).render(<ViewRouter label={label} />);
}
