// Chooses the view of a window by its label.
import { EditorRoot } from "./views/EditorRoot";
import { OverlayRoot } from "./views/OverlayRoot";
import { PinView } from "./views/PinView";
import { SettingsView } from "./views/SettingsView";
import { ThumbnailView } from "./views/ThumbnailView";
import { WelcomeView } from "./views/WelcomeView";

// A page the core keeps ready ("overlay-standby-2") shows nothing until it is taken over.
export function is_standby(label: string): boolean {
  return /-standby-[0-9]+$/.test(label);
}

export function ViewRouter({ label }: { label: string }) {
  if (is_standby(label)) return null;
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
