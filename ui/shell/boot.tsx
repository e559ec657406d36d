// Page start-up: name the view on the root element, then render the view of this window's label.
import { useSyncExternalStore } from "react";
import { createRoot } from "react-dom/client";
import { current_label, install_framework, on_label_changed } from "../framework";
import { ViewRouter } from "./view_router";
import { label_kind } from "./window_labels";

// A page taken over under a new label starts that label's view afresh.
function LabelledView() {
  const label = useSyncExternalStore(on_label_changed, current_label);
  return <ViewRouter key={label} label={label} />;
}

export function boot(doc: Document = document): void {
  install_framework(doc);
  const name = () => (doc.documentElement.dataset.view = label_kind(current_label()));
  name();
  on_label_changed(name);
  doc.documentElement.dataset.platform = "windows";
  const root = doc.getElementById("root");
  if (!root) return;
  createRoot(root).render(<LabelledView />);
}
