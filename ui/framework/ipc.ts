// Calls into the core: every command is a POST to the IPC endpoint that the core injects as
// window.__PLAVO__.ipc. Answers resolve with parsed JSON or an ArrayBuffer; refusals reject with
// the core's error text as a plain string.
import { from_base64 } from "./base64";

export interface PlavoGlobal {
  label: string;
  ipc: string;
  dispatch?: (message: unknown) => void;
  take_over?: (label: unknown) => void;
  bytes?: (token: unknown, base64: unknown) => void;
}

declare global {
  interface Window {
    __PLAVO__?: PlavoGlobal;
  }
}

const DEFAULT_IPC = "ipc://localhost/";

let missingReported = false;

// The injected global; created empty (with a console error) when the page runs outside the core.
export function plavo_global(): PlavoGlobal {
  const scope = globalThis as { __PLAVO__?: PlavoGlobal };
  if (!scope.__PLAVO__) {
    if (!missingReported) {
      missingReported = true;
      console.error("window.__PLAVO__ fehlt: die Seite läuft ohne Plavo-Kern");
    }
    scope.__PLAVO__ = { label: "", ipc: DEFAULT_IPC };
  }
  return scope.__PLAVO__;
}

export type RawBody = Blob | ArrayBuffer | Uint8Array<ArrayBuffer>;

export function invoke<T = unknown>(command: string, args: object = {}): Promise<T> {
  return send<T>(command, JSON.stringify(args), { "Content-Type": "application/json" });
}

// A Blob is posted as its bytes: WebKitGTK hands the core's scheme handler a Blob body as a
// reference into the web process, and reading that body there ends the core.
export async function invoke_raw<T = unknown>(
  command: string,
  body: RawBody,
  headers: Record<string, string> = {},
): Promise<T> {
  const bytes = body instanceof Blob ? await read_blob(command, body) : body;
  return send<T>(command, bytes, { ...headers, "Content-Type": "application/octet-stream" });
}

async function read_blob(command: string, blob: Blob): Promise<ArrayBuffer> {
  try {
    return await blob.arrayBuffer();
  } catch (error) {
    throw `Daten für ${command} nicht lesbar: ${describe(error)}`;
  }
}

// Large byte answers come as one script call with their base64 text, the answer itself naming
// its token: a body reaches the page in small pieces, each a turn of the core's main loop.
const BYTES_BY_SCRIPT = "application/x-plavo-bytes-by-script";
const BYTES_WAIT_MS = 30_000;

type BytesWaiter = (bytes: ArrayBuffer) => void;
const arrived = new Map<string, ArrayBuffer>();
const waiting = new Map<string, BytesWaiter>();

// Installed for the core's script calls; the bytes and the answer naming them come in either order.
export function install_bytes_receiver(): void {
  plavo_global().bytes = (token: unknown, base64: unknown) => {
    if (typeof token !== "string" || typeof base64 !== "string") return;
    const bytes = from_base64(base64);
    const waiter = waiting.get(token);
    if (waiter) {
      waiting.delete(token);
      waiter(bytes);
    } else {
      arrived.set(token, bytes);
    }
  };
}

function bytes_of(command: string, token: string): Promise<ArrayBuffer> {
  const ready = arrived.get(token);
  if (ready) {
    arrived.delete(token);
    return Promise.resolve(ready);
  }
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      waiting.delete(token);
      reject(`Antwort auf ${command} nicht lesbar: die Bilddaten kamen nicht an`);
    }, BYTES_WAIT_MS);
    waiting.set(token, (bytes) => {
      clearTimeout(timer);
      resolve(bytes);
    });
  });
}

async function send<T>(command: string, body: BodyInit, headers: Record<string, string>): Promise<T> {
  const url = endpoint() + encodeURIComponent(command);
  let response: Response;
  if (!plavo_global().bytes) install_bytes_receiver();
  try {
    response = await fetch(url, { method: "POST", headers: { ...headers, Accept: `${BYTES_BY_SCRIPT}, */*` }, body });
  } catch (error) {
    throw `Befehl ${command} nicht zustellbar: ${describe(error)}`;
  }
  if (response.status !== 200) throw await refusal(command, response);
  const type = response.headers.get("Content-Type") ?? "";
  if (type.startsWith(BYTES_BY_SCRIPT)) return (await bytes_of(command, await response.text())) as T;
  let answer: ArrayBuffer | string;
  try {
    answer = type.startsWith("application/octet-stream") ? await response.arrayBuffer() : await response.text();
  } catch (error) {
    throw `Antwort auf ${command} nicht lesbar: ${describe(error)}`;
  }
  if (typeof answer !== "string") return answer as T;
  try {
    return JSON.parse(answer) as T;
  } catch (error) {
    throw `Antwort auf ${command} ist kein JSON: ${describe(error)}`;
  }
}

function endpoint(): string {
  const base = plavo_global().ipc;
  return base.endsWith("/") ? base : base + "/";
}

// A refusal carries its text as a JSON string; anything else still becomes a text naming the status.
async function refusal(command: string, response: Response): Promise<string> {
  const text = await response.text().catch(() => "");
  try {
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed === "string") return parsed;
  } catch {
    // not JSON: fall through to the status text
  }
  const detail = text.trim() === "" ? "" : `: ${text.trim()}`;
  return `Befehl ${command} abgelehnt (Status ${response.status})${detail}`;
}

function describe(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}
