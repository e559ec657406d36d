// Loads the overlay's selection and frozen image, shows the window once the image is decoded, and
// sends the user's choice to the core at most once.
import { useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { CoreClient, run_logged, type OverlayInfo, type Selection } from "../shell";
import { OverlayView } from "./OverlayView";

async function decode_png(blob: Blob): Promise<HTMLImageElement> {
  const image = new Image();
  const url = URL.createObjectURL(blob);
  image.src = url;
  try {
    await image.decode();
  } finally {
    // The element keeps its decoded picture; revoked, the web process's memory cache lets go of
    // it with the page instead of keeping it among its dead entries.
    URL.revokeObjectURL(url);
  }
  // A closed page's elements live on until the web process collects its garbage, which an idle
  // process may not do for minutes; the decoded picture (8 MiB at 1080p) goes when the page does.
  window.addEventListener("pagehide", () => image.removeAttribute("src"), { once: true });
  return image;
}

export function OverlayRoot() {
  const [info, setInfo] = useState<OverlayInfo | null>(null);
  const [image, setImage] = useState<HTMLImageElement | null>(null);
  const finished = useRef(false);

  const finish = useCallback((selection: Selection) => {
    // Never cleared: a page sends one selection, even when that call failed.
    if (finished.current) return;
    finished.current = true;
    run_logged(() => CoreClient.overlay_finish(selection))();
  }, []);

  useEffect(() => {
    const start = run_logged(async () => {
      const answer = await CoreClient.overlay_info();
      if (!answer) return;
      setInfo(answer);
      const decoded = await decode_png(await CoreClient.shot_png(answer.display.shotId));
      // The view is in the document before the core shows the window.
      flushSync(() => setImage(decoded));
      await CoreClient.overlay_ready();
    });
    start();
  }, []);

  useEffect(() => {
    const key = (event: KeyboardEvent) => {
      if (event.key === "Escape") finish({ kind: "cancel" });
    };
    window.addEventListener("keydown", key);
    return () => window.removeEventListener("keydown", key);
  }, [finish]);

  if (!info || !image) return null;
  return <OverlayView info={info} image={image} onFinish={finish} />;
}
