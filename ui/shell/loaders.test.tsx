// @vitest-environment jsdom
import { act, useEffect } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { install_fake_core_fetch } from "../tests/fake_core_fetch";
import { CoreClient } from "./core_client";
import type { Settings, ShotInfo } from "./records";
import { ShotLoader, type LoadedShot, type ShotInfoLoader } from "./shot_loader";
import { SettingsLoader } from "./settings_loader";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// jsdom neither makes object URLs nor decodes images: the URL names the shot (its PNG is as many
// bytes long as its id) and each decode waits until the test lets it finish.
let live: Set<string>;
let decodes: Map<string, { resolve: () => void; reject: (e: unknown) => void }>;
beforeEach(() => {
  live = new Set();
  decodes = new Map();
  URL.createObjectURL = (blob: Blob) => {
    const url = `blob:shot-${blob.size}`;
    live.add(url);
    return url;
  };
  URL.revokeObjectURL = (url: string) => void live.delete(url);
  HTMLImageElement.prototype.decode = function (this: HTMLImageElement) {
    return new Promise<void>((resolve, reject) => decodes.set(this.src, { resolve, reject }));
  };
});

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  vi.restoreAllMocks();
});

function info(id: number): ShotInfo {
  return { id, width: 10 * id, height: 5 * id, scale: 1 };
}

function fake_core_with_shots(current: ShotInfo | null) {
  const session = install_fake_core_fetch("editor");
  session.core.on("current_shot", () => current);
  session.core.on("shot_png", (r) => new Uint8Array((r.json as { id: number }).id));
  return session;
}

function mount(element: React.ReactNode) {
  const container = document.createElement("div");
  root = createRoot(container);
  act(() => root!.render(element));
}

function ShotProbe({ loader, seen }: { loader?: ShotInfoLoader; seen: (s: LoadedShot | null) => void }) {
  const shot = ShotLoader(loader);
  useEffect(() => {
    seen(shot);
  }, [shot, seen]);
  return null;
}

async function finish_decode(id: number) {
  await vi.waitFor(() => expect(decodes.has(`blob:shot-${id}`)).toBe(true));
  await act(async () => decodes.get(`blob:shot-${id}`)!.resolve());
}

test("ShotLoader subscribes before asking for the current shot and shows the shot decoded last", async () => {
  const { core, emit } = fake_core_with_shots(info(1));
  let shown: LoadedShot | null = null;
  mount(<ShotProbe seen={(s) => (shown = s)} />);
  await vi.waitFor(() => expect(core.calls("current_shot")).toHaveLength(1));
  const order = core.requests.map((r) => r.command);
  expect(order.indexOf("plugin:event|listen")).toBeLessThan(order.indexOf("current_shot"));

  // A shot arrives while the current one is still loading: neither is lost, the later decode wins.
  await act(async () => emit("shot-ready", info(2)));
  await finish_decode(2);
  expect(shown!.info).toEqual(info(2));
  await finish_decode(1);
  expect(shown!.info).toEqual(info(1));
  expect(shown!.image.src).toBe("blob:shot-1");
  expect([...live]).toEqual(["blob:shot-1"]); // the replaced shot's URL is given back

  act(() => root!.unmount());
  root = null;
  expect(live.size).toBe(0);
  await vi.waitFor(() => expect(core.listening("shot-ready")).toBe(0));
});

test("a load that finishes after unmount is discarded and its URL revoked", async () => {
  const { core } = fake_core_with_shots(info(4));
  mount(<ShotProbe seen={() => {}} />);
  await vi.waitFor(() => expect(decodes.has("blob:shot-4")).toBe(true));
  act(() => root!.unmount());
  root = null;
  await act(async () => decodes.get("blob:shot-4")!.resolve());
  expect(live.size).toBe(0);
  await vi.waitFor(() => expect(core.listening("shot-ready")).toBe(0));
});

test("with a loader ShotLoader shows what it names and does not follow shot-ready", async () => {
  const { core, emit } = fake_core_with_shots(info(1));
  core.on("pin_shot", () => info(3));
  let shown: LoadedShot | null = null;
  mount(<ShotProbe loader={CoreClient.pin_shot} seen={(s) => (shown = s)} />);
  await finish_decode(3);
  expect(shown!.info).toEqual(info(3));
  emit("shot-ready", info(2));
  expect(core.calls("plugin:event|listen")).toHaveLength(0);
  expect(core.calls("current_shot")).toHaveLength(0);
});

test("ShotLoader logs failures and keeps the last good shot", async () => {
  const error = vi.spyOn(console, "error").mockImplementation(() => {});
  const { core, emit } = fake_core_with_shots(info(1));
  let shown: LoadedShot | null = null;
  mount(<ShotProbe seen={(s) => (shown = s)} />);
  await finish_decode(1);
  core.on("shot_png", () => {
    throw "Bild ist nicht mehr vorhanden";
  });
  await act(async () => emit("shot-ready", info(2)));
  await vi.waitFor(() => expect(error).toHaveBeenCalledWith(expect.any(String), "Bild ist nicht mehr vorhanden"));
  core.on("shot_png", (r) => new Uint8Array((r.json as { id: number }).id));
  await act(async () => emit("shot-ready", info(5)));
  await vi.waitFor(() => expect(decodes.has("blob:shot-5")).toBe(true));
  await act(async () => decodes.get("blob:shot-5")!.reject(new DOMException("kaputt", "EncodingError")));
  await vi.waitFor(() =>
    expect(error.mock.calls.filter((c) => c[0] === "Aufnahme nicht geladen:").map((c) => String(c[1]))).toEqual([
      "Bild ist nicht mehr vorhanden",
      "EncodingError: kaputt",
    ]),
  );
  expect(shown!.info).toEqual(info(1));
  expect([...live]).toEqual(["blob:shot-1"]);
});

function SettingsProbe({ seen }: { seen: (s: Settings | null) => void }) {
  const settings = SettingsLoader();
  useEffect(() => {
    seen(settings);
  }, [settings, seen]);
  return null;
}

test("SettingsLoader reads the settings at start and whenever the window gains the focus", async () => {
  const error = vi.spyOn(console, "error").mockImplementation(() => {});
  const { core, emit } = install_fake_core_fetch("thumbnail");
  let answer: unknown = { thumbnailClosing: "manual" };
  core.on("get_settings", () => {
    if (answer instanceof Error) throw answer.message;
    return answer;
  });
  const seen: (Settings | null)[] = [];
  mount(<SettingsProbe seen={(s) => seen.push(s)} />);
  await vi.waitFor(() => expect(seen.at(-1)).toEqual({ thumbnailClosing: "manual" }));
  await vi.waitFor(() => expect(core.listening("plavo://focus")).toBe(1));

  answer = { thumbnailClosing: "automatic" };
  await act(async () => emit("plavo://blur", null));
  await act(async () => emit("plavo://focus", null));
  await vi.waitFor(() => expect(seen.at(-1)).toEqual({ thumbnailClosing: "automatic" }));
  expect(core.calls("get_settings")).toHaveLength(2);

  answer = new Error("Einstellungen nicht lesbar");
  await act(async () => emit("plavo://focus", null));
  await vi.waitFor(() => expect(error).toHaveBeenCalledWith(expect.any(String), "Einstellungen nicht lesbar"));
  expect(seen.at(-1)).toEqual({ thumbnailClosing: "automatic" });

  act(() => root!.unmount());
  root = null;
  await vi.waitFor(() => expect(core.listening("plavo://focus")).toBe(0));
});
