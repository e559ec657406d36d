// Keeps a view supplied with a shot's decoded image, shown through one object URL at a time.
import { useLayoutEffect, useState } from "react";
import type { UnlistenFn } from "../framework";
import { CoreClient } from "./core_client";
import type { ShotInfo } from "./records";

export interface LoadedShot {
  image: HTMLImageElement;
  info: ShotInfo;
}

export async function load_shot_image(info: ShotInfo): Promise<LoadedShot> {
  const blob = await CoreClient.shot_png(info.id);
  const url = URL.createObjectURL(blob);
  const image = new Image();
  image.src = url;
  try {
    await image.decode();
  } catch (error) {
    URL.revokeObjectURL(url);
    throw error;
  }
  return { image, info };
}

export type ShotInfoLoader = () => Promise<ShotInfo | null>;

// Without a loader it follows the current shot and every "shot-ready"; with one (a stable
// function such as CoreClient.pin_shot) it shows what the loader names and nothing else.
export function ShotLoader(loader?: ShotInfoLoader): LoadedShot | null {
  const [shot, setShot] = useState<LoadedShot | null>(null);

  // Before the page's first paint, so that the core is asked while that paint runs.
  useLayoutEffect(() => {
    let alive = true;
    let shown: LoadedShot | null = null;
    let subscription: UnlistenFn | null = null;
    setShot(null);

    const apply = async (info: ShotInfo) => {
      const loaded = await load_shot_image(info);
      if (!alive) {
        URL.revokeObjectURL(loaded.image.src);
        return;
      }
      if (shown) URL.revokeObjectURL(shown.image.src);
      shown = loaded;
      setShot(loaded);
    };

    const start = async () => {
      if (!loader) {
        const end = await CoreClient.on_shot_ready((info) => {
          apply(info).catch((error: unknown) => console.error("Aufnahme nicht geladen:", error));
        });
        if (!alive) {
          end();
          return;
        }
        subscription = end;
      }
      // Subscribed first, so a shot delivered while this question is open is not missed.
      const info = await (loader ?? CoreClient.current_shot)();
      if (info && alive) await apply(info);
    };
    start().catch((error: unknown) => console.error("Aufnahme nicht geladen:", error));

    return () => {
      alive = false;
      subscription?.();
      if (shown) URL.revokeObjectURL(shown.image.src);
    };
  }, [loader]);

  return shot;
}
