// When the thumbnail closes by itself.
import type { Settings } from "../shell";

// On losing the focus; until the settings have arrived the thumbnail stays.
export function closes_on_blur(settings: Settings | null): boolean {
  return settings?.thumbnailClosing === "automatic";
}
