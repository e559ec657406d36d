// Loads the overlay's selection and frozen image, shows the window once the image is decoded, and
// sends the user's choice to the core at most once.
import { useCallback, useEffect, useRef, useState } from "react";
import { flushSync } from "react-dom";
import { CoreClient, run_logged, type OverlayInfo, type Selection } from "../shell";
import { OverlayView } from "./OverlayView";

async function decode_png(blob: Blob): Promise<HTMLImageElement> {
  const image = new Image();
  // The URL lives as long as the page, which ends with the window.
  image.src = URL.createObjectURL(blob);
  await image.decode();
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
