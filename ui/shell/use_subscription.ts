// A subscription to core events for as long as a view is mounted. Subscribing answers later
// than the view may go: an answer that comes after the view went ends the subscription at once.
import { useEffect } from "react";
import type { UnlistenFn } from "../framework";

// `subscribe` runs once on mount and may ask `alive()` before it acts on a later answer of its own;
// `failure` heads the console record when the subscription is refused.
export function useSubscription(subscribe: (alive: () => boolean) => Promise<UnlistenFn>, failure: string): void {
  useEffect(() => {
    let alive = true;
    let end: UnlistenFn | null = null;
    subscribe(() => alive).then(
      (unlisten) => {
        if (alive) end = unlisten;
        else unlisten();
      },
      (error: unknown) => console.error(failure, error),
    );
    return () => {
      alive = false;
      end?.();
    };
    // Once per mount: a view's subscription does not follow its renders.
  }, []);
}
