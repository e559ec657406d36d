// Chooses the view of a window by its label.
import { EditorRoot } from "./views/EditorRoot";
import { OverlayRoot } from "./views/OverlayRoot";
import { PinView } from "./views/PinView";
import { SettingsView } from "./views/SettingsView";
import { ThumbnailView } from "./views/ThumbnailView";
import { WelcomeView } from "./views/WelcomeView";

export function ViewRouter({ label }: { label: string }) {
  if (label.startsWith("overlay-")) return <OverlayRoot />;
  if (label.startsWith("pin-")) return <PinView />;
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
