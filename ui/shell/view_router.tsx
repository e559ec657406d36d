// Chooses the view of a window by its label.
import { EditorRoot } from "./views/EditorRoot";
import { OverlayRoot } from "./views/OverlayRoot";
import { PinView } from "./views/PinView";
import { SettingsView } from "./views/SettingsView";
import { ThumbnailView } from "./views/ThumbnailView";
import { WelcomeView } from "./views/WelcomeView";
import { is_overlay, is_pin, is_standby } from "./window_labels";

export function ViewRouter({ label }: { label: string }) {
  if (is_standby(label)) return null;
  if (is_overlay(label)) return <OverlayRoot />;
  if (is_pin(label)) return <PinView />;
  switch (label) {
    case "settings":
      return <SettingsView />;
    case "thumbnail":
      return <ThumbnailView />;
    case "welcome":
      return <WelcomeView />;
    default:
      return <EditorRoot />;
  }
}
