// Puts a FakeCore behind window.__PLAVO__ and fetch for unit tests that run without a browser core.
import { FakeCore, fake_request } from "./fake_core";

export const FAKE_IPC = "http://fake-core.invalid/ipc/";

export interface FakeCoreSession {
  core: FakeCore;
  emit(event: string, payload: unknown): void;
}

export function install_fake_core_fetch(label: string, core = new FakeCore()): FakeCoreSession {
  const scope = globalThis as { __PLAVO__?: { label: string; ipc: string; dispatch?: (m: unknown) => void } };
  const previousDispatch = scope.__PLAVO__?.dispatch;
  scope.__PLAVO__ = { label, ipc: FAKE_IPC, dispatch: previousDispatch };
  globalThis.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    if (!url.startsWith(FAKE_IPC)) throw new TypeError(`Kein Netz im Test: ${url}`);
    const bytes = new Uint8Array(await new Response(init?.body ?? null).arrayBuffer());
    const request = fake_request(decodeURIComponent(url.slice(FAKE_IPC.length)), new Headers(init?.headers), bytes);
    const answer = await core.answer(request);
    return new Response(answer.body as BodyInit, {
      status: answer.status,
      headers: { "Content-Type": answer.contentType },
    });
  };
  return {
    core,
    emit(event, payload) {
      for (const message of core.deliveries(event, payload)) scope.__PLAVO__?.dispatch?.(message);
    },
  };
}
