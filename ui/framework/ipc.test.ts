import { afterEach, describe, expect, test } from "vitest";
import { invoke, invoke_raw } from "./ipc";

interface Seen {
  url: string;
  init: RequestInit;
}

// Stands in for the core's scheme handler: records the request and answers with one response.
function answer_with(response: Response | Error): Seen[] {
  const seen: Seen[] = [];
  (globalThis as { __PLAVO__?: object }).__PLAVO__ = { label: "editor", ipc: "ipc://localhost/" };
  globalThis.fetch = async (input: RequestInfo | URL, init?: RequestInit) => {
    seen.push({ url: String(input), init: init ?? {} });
    if (response instanceof Error) throw response;
    return response;
  };
  return seen;
}

const realFetch = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = realFetch;
});

describe("invoke", () => {
  test("posts the JSON arguments to the percent-encoded command address", async () => {
    const cases: [string, object | undefined, string, string][] = [
      ["plugin:event|listen", { event: "shot-ready", handler: 1 }, "ipc://localhost/plugin%3Aevent%7Clisten", '{"event":"shot-ready","handler":1}'],
      ["overlay_finish", { selection: { kind: "cancel" } }, "ipc://localhost/overlay_finish", '{"selection":{"kind":"cancel"}}'],
      ["current_shot", undefined, "ipc://localhost/current_shot", "{}"],
    ];
    for (const [command, args, url, body] of cases) {
      const seen = answer_with(Response.json(null));
      await invoke(command, args);
      expect(seen[0].url).toBe(url);
      expect(seen[0].init.method).toBe("POST");
      expect(new Headers(seen[0].init.headers).get("Content-Type")).toBe("application/json");
      expect(seen[0].init.body).toBe(body);
    }
  });

  test("resolves with parsed JSON or an ArrayBuffer and rejects with the core's text", async () => {
    const json = (status: number, body: string) =>
      new Response(body, { status, headers: { "Content-Type": "application/json" } });
    const bytes = new Response(new Uint8Array([137, 80, 78, 71]), {
      status: 200,
      headers: { "Content-Type": "application/octet-stream" },
    });
    const cases: [Response | Error, "resolves" | "rejects", unknown][] = [
      [json(200, '{"id":3,"width":1920,"height":1080,"scale":1.5}'), "resolves", { id: 3, width: 1920, height: 1080, scale: 1.5 }],
      [json(200, "null"), "resolves", null],
      [json(400, '"Bild ist nicht mehr vorhanden"'), "rejects", "Bild ist nicht mehr vorhanden"],
      [new Response("Forbidden", { status: 403 }), "rejects", "Befehl shot_png abgelehnt (Status 403): Forbidden"],
      [json(200, "{kaputt"), "rejects", expect.stringMatching(/^Antwort auf shot_png ist kein JSON: /)],
      [new TypeError("Load failed"), "rejects", "Befehl shot_png nicht zustellbar: Load failed"],
    ];
    for (const [response, outcome, expected] of cases) {
      answer_with(response);
      if (outcome === "resolves") await expect(invoke("shot_png", { id: 3 })).resolves.toEqual(expected);
      else await expect(invoke("shot_png", { id: 3 })).rejects.toEqual(expected);
    }
    answer_with(bytes);
    const buffer = await invoke("shot_png", { id: 3 });
    expect(buffer).toBeInstanceOf(ArrayBuffer);
    expect([...new Uint8Array(buffer as ArrayBuffer)]).toEqual([137, 80, 78, 71]);
  });

  test("bytes handed over by a script call resolve the answer naming their token, in either order", async () => {
    const byScript = "application/x-plavo-bytes-by-script";
    const token_answer = (token: string) => new Response(token, { status: 200, headers: { "Content-Type": byScript } });
    const plavo = () => (globalThis as { __PLAVO__?: { bytes?: (t: unknown, b: unknown) => void } }).__PLAVO__!;
    // The script call after the answer, while the page waits.
    const seen = answer_with(token_answer("7"));
    const later = invoke("shot_png", { id: 3 });
    await new Promise((done) => setTimeout(done, 0));
    plavo().bytes!("7", btoa(String.fromCharCode(137, 80, 78, 71)));
    expect([...new Uint8Array((await later) as ArrayBuffer)]).toEqual([137, 80, 78, 71]);
    expect(new Headers(seen[0].init.headers).get("Accept")).toContain(byScript);
    // The script call first.
    answer_with(token_answer("8"));
    (await import("./ipc")).install_bytes_receiver();
    plavo().bytes!("8", btoa(String.fromCharCode(1, 2, 3)));
    expect([...new Uint8Array((await invoke("shot_png", { id: 4 })) as ArrayBuffer)]).toEqual([1, 2, 3]);
  });

  test("a refusal rejects with a plain string, not an Error", async () => {
    answer_with(new Response('"Keine Datei"', { status: 400, headers: { "Content-Type": "application/json" } }));
    const reason = await invoke("open_images", { paths: [] }).catch((e: unknown) => e);
    expect(typeof reason).toBe("string");
  });
});

test("invoke_raw sends the bytes as an octet-stream body with the caller's headers", async () => {
  const seen = answer_with(Response.json("/tmp/a.png"));
  const png = new Uint8Array([1, 2, 3]);
  await expect(invoke_raw("export_image", png, { "x-params": "%7B%7D" })).resolves.toBe("/tmp/a.png");
  const headers = new Headers(seen[0].init.headers);
  expect(seen[0].url).toBe("ipc://localhost/export_image");
  expect(headers.get("Content-Type")).toBe("application/octet-stream");
  expect(headers.get("x-params")).toBe("%7B%7D");
  expect(seen[0].init.body).toBe(png);
});

test("invoke_raw posts a Blob as its bytes, never as a Blob", async () => {
  const seen = answer_with(Response.json(null));
  await invoke_raw("export_image", new Blob([new Uint8Array([137, 80, 78, 71])], { type: "image/png" }), {
    "x-params": "%7B%7D",
  });
  const body = seen[0].init.body;
  expect(body).not.toBeInstanceOf(Blob);
  expect([...new Uint8Array(body as ArrayBuffer)]).toEqual([137, 80, 78, 71]);
  expect(new Headers(seen[0].init.headers).get("Content-Type")).toBe("application/octet-stream");
});
