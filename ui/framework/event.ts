// Events from the core. A listener's callback is kept here under a page-chosen handler number;
// the core delivers through window.__PLAVO__.dispatch({event, id, handler, payload}).
import { invoke, plavo_global } from "./ipc";

export interface PlavoEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventCallback<T> = (event: PlavoEvent<T>) => void;
export type UnlistenFn = () => void;

interface DispatchMessage {
  event: string;
  id: number;
  handler: number;
  payload: unknown;
}

const callbacks = new Map<number, EventCallback<unknown>>();
let nextHandler = 1;

// Defines window.__PLAVO__.dispatch; safe to call more than once.
export function install_event_dispatch(): void {
  plavo_global().dispatch = dispatch;
}

function dispatch(message: unknown): void {
  const m = message as Partial<DispatchMessage> | null;
  if (!m || typeof m.handler !== "number") {
    console.error("Ungültige Ereignisnachricht", message);
    return;
  }
  const callback = callbacks.get(m.handler);
  // A message for a handler that was just removed may still be on its way.
  if (!callback) return;
  try {
    callback({ event: String(m.event), id: Number(m.id), payload: m.payload });
  } catch (error) {
    console.error(`Fehler im Ereignis ${String(m.event)}:`, error);
  }
}

// Registers the callback, then the listener in the core; resolves with a function that ends it.
// The callback is in place before the core knows the listener, so no early delivery is lost.
export async function listen<T>(event: string, callback: EventCallback<T>): Promise<UnlistenFn> {
  install_event_dispatch();
  const handler = nextHandler++;
  callbacks.set(handler, callback as EventCallback<unknown>);
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", { event, handler });
  } catch (error) {
    callbacks.delete(handler);
    throw error;
  }
  let ended = false;
  return () => {
    if (ended) return;
    ended = true;
    callbacks.delete(handler);
    unlisten(event, eventId).catch((error) =>
      console.error(`Abmelden vom Ereignis ${event} fehlgeschlagen:`, error),
    );
  };
}

export function unlisten(event: string, eventId: number): Promise<null> {
  return invoke<null>("plugin:event|unlisten", { event, eventId });
}
