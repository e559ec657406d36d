// A fake of the core's IPC side for page tests, where no core runs: it records every request,
// answers from a table of handlers, keeps event listeners and builds the dispatch messages the core
// would evaluate in the page. Adapters carry it over fetch (unit tests) or page.route (Chromium).

export interface FakeRequest {
  command: string;
  headers: Record<string, string>; // names in lower case
  json?: unknown; // for application/json bodies
  bytes?: Uint8Array; // for application/octet-stream bodies
}

export interface FakeAnswer {
  status: number;
  contentType: string;
  body: string | Uint8Array;
}

// A handler returns a JSON value, raw bytes (Uint8Array), or throws a string to refuse.
export type FakeHandler = (request: FakeRequest) => unknown;

export interface DispatchMessage {
  event: string;
  id: number;
  handler: number;
  payload: unknown;
}

interface Listener {
  event: string;
  id: number;
  handler: number;
}

export class FakeCore {
  readonly requests: FakeRequest[] = [];
  private readonly handlers = new Map<string, FakeHandler>();
  private listeners: Listener[] = [];
  private nextListenerId = 100;

  on(command: string, handler: FakeHandler): this {
    this.handlers.set(command, handler);
    return this;
  }

  calls(command: string): FakeRequest[] {
    return this.requests.filter((r) => r.command === command);
  }

  listening(event: string): number {
    return this.listeners.filter((l) => l.event === event).length;
  }

  async answer(request: FakeRequest): Promise<FakeAnswer> {
    this.requests.push(request);
    try {
      const result = await this.run(request);
      if (result instanceof Uint8Array)
        return { status: 200, contentType: "application/octet-stream", body: result };
      return { status: 200, contentType: "application/json", body: JSON.stringify(result ?? null) };
    } catch (error) {
      return { status: 400, contentType: "application/json", body: JSON.stringify(String(error)) };
    }
  }

  // The messages the core would dispatch to this page for one emitted event.
  deliveries(event: string, payload: unknown): DispatchMessage[] {
    return this.listeners
      .filter((l) => l.event === event)
      .map((l) => ({ event, id: l.id, handler: l.handler, payload }));
  }

  private run(request: FakeRequest): unknown {
    const args = (request.json ?? {}) as Record<string, unknown>;
    const own = this.handlers.get(request.command);
    if (own) return own(request);
    switch (request.command) {
      case "plugin:event|listen": {
        const id = this.nextListenerId++;
        this.listeners.push({ event: String(args.event), handler: Number(args.handler), id });
        return id;
      }
      case "plugin:event|unlisten":
        this.listeners = this.listeners.filter((l) => !(l.event === args.event && l.id === args.eventId));
        return null;
      default:
        throw `Befehl ${request.command} ist im Test nicht vorgesehen`;
    }
  }
}

export function fake_request(command: string, headers: Headers, body: Uint8Array): FakeRequest {
  const names: Record<string, string> = {};
  headers.forEach((value, name) => (names[name.toLowerCase()] = value));
  const request: FakeRequest = { command, headers: names };
  if ((names["content-type"] ?? "").startsWith("application/json"))
    request.json = JSON.parse(new TextDecoder().decode(body));
  else request.bytes = body;
  return request;
}
