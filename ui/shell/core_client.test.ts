import { expect, test, vi } from "vitest";
import { install_fake_core_fetch } from "../tests/fake_core_fetch";
import { CoreClient } from "./core_client";
import type { Settings } from "./records";

const shot = { id: 3, width: 1920, height: 1080, scale: 1.5 };
const settings = { saveFolder: null } as unknown as Settings;
const png = new Uint8Array([137, 80, 78, 71]);

test("each JSON operation sends its command with its arguments and resolves with the answer", async () => {
  const cases: [() => Promise<unknown>, string, object, unknown, unknown][] = [
    [() => CoreClient.current_shot(), "current_shot", {}, shot, shot],
    [() => CoreClient.current_shot(), "current_shot", {}, null, null],
    [() => CoreClient.run_action("capture-area"), "run_action", { id: "capture-area" }, null, undefined],
    [() => CoreClient.get_settings(), "get_settings", {}, settings, settings],
    [() => CoreClient.set_settings(settings), "set_settings", { settings }, ["Strg+Umschalt+1"], ["Strg+Umschalt+1"]],
    [() => CoreClient.suspend_hotkeys(), "suspend_hotkeys", {}, null, undefined],
    [() => CoreClient.resume_hotkeys(), "resume_hotkeys", {}, [], []],
    [() => CoreClient.choose_save_folder(), "choose_save_folder", {}, "/home/u/Bilder", "/home/u/Bilder"],
    [() => CoreClient.overlay_info(), "overlay_info", {}, null, null],
    [() => CoreClient.overlay_ready(), "overlay_ready", {}, null, undefined],
    [
      () => CoreClient.overlay_finish({ kind: "area", rect: { x: 1, y: 2, width: 30.5, height: 40 } }),
      "overlay_finish",
      { selection: { kind: "area", rect: { x: 1, y: 2, width: 30.5, height: 40 } } },
      null,
      undefined,
    ],
    [() => CoreClient.export_shot(3, { kind: "save" }), "export_shot", { id: 3, target: { kind: "save" } }, "/d/a.png", "/d/a.png"],
    [() => CoreClient.pin_shot(), "pin_shot", {}, shot, shot],
    [() => CoreClient.edit_current(), "edit_current", {}, null, undefined],
    [() => CoreClient.open_images(["/a.png", "/b.jpg"]), "open_images", { paths: ["/a.png", "/b.jpg"] }, null, undefined],
    [() => CoreClient.close_window(), "close_window", {}, null, undefined],
    [() => CoreClient.copy_text("Grüße"), "copy_text", { text: "Grüße" }, null, undefined],
  ];
  for (const [call, command, args, answer, resolved] of cases) {
    const { core } = install_fake_core_fetch("editor");
    core.on(command, () => answer);
    await expect(call(), command).resolves.toEqual(resolved);
    expect(core.requests.map((r) => [r.command, r.json])).toEqual([[command, args]]);
  }
});

test("image operations carry the PNG as raw body and their parameters percent-encoded in x-params", async () => {
  const cases: [() => Promise<unknown>, string, string, object][] = [
    [
      () => CoreClient.export_image(png, 2, { kind: "saveAs", path: "/home/u/Bilder/März ä.png" }),
      "export_image",
      "%7B%22scale%22%3A2%2C%22target%22%3A%7B%22kind%22%3A%22saveAs%22%2C%22path%22%3A%22%2Fhome%2Fu%2FBilder%2FM%C3%A4rz%20%C3%A4.png%22%7D%7D",
      { scale: 2, target: { kind: "saveAs", path: "/home/u/Bilder/März ä.png" } },
    ],
    [() => CoreClient.export_image(png, 1.25, { kind: "copy" }), "export_image", encodeURIComponent('{"scale":1.25,"target":{"kind":"copy"}}'), { scale: 1.25, target: { kind: "copy" } }],
    [() => CoreClient.recognize_text(png), "recognize_text", "%7B%22scale%22%3A1%7D", { scale: 1 }],
    [() => CoreClient.pin_image(new Blob([png]), 1.5), "pin_image", "%7B%22scale%22%3A1.5%7D", { scale: 1.5 }],
  ];
  for (const [call, command, header, params] of cases) {
    const { core } = install_fake_core_fetch("editor");
    core.on(command, () => null);
    await call();
    const [request] = core.requests;
    expect(request.command).toBe(command);
    expect(request.headers["content-type"]).toBe("application/octet-stream");
    expect(request.headers["x-params"]).toBe(header);
    expect(JSON.parse(decodeURIComponent(header))).toEqual(params);
    expect([...request.bytes!]).toEqual([...png]);
  }
});

test("shot_png resolves with a PNG blob of the answer's bytes", async () => {
  const { core } = install_fake_core_fetch("overlay-1");
  core.on("shot_png", () => png);
  const blob = await CoreClient.shot_png(7);
  expect(core.requests[0].json).toEqual({ id: 7 });
  expect(blob.type).toBe("image/png");
  expect([...new Uint8Array(await blob.arrayBuffer())]).toEqual([...png]);
  core.on("shot_png", () => null);
  await expect(CoreClient.shot_png(7)).rejects.toBe("Antwort auf shot_png enthält keine Bilddaten");
});

test("a refused command rejects the operation with the core's text", async () => {
  const cases: [() => Promise<unknown>, string, string][] = [
    [() => CoreClient.export_shot(9, { kind: "save" }), "export_shot", "Bild ist nicht mehr vorhanden"],
    [() => CoreClient.export_image(png, 1, { kind: "save" }), "export_image", "Speichern fehlgeschlagen: Keine Berechtigung"],
    [() => CoreClient.open_images(["/x.txt"]), "open_images", "Keine Datei"],
  ];
  for (const [call, command, text] of cases) {
    const { core } = install_fake_core_fetch("editor");
    core.on(command, () => {
      throw text;
    });
    await expect(call()).rejects.toBe(text);
  }
});

test("on_shot_ready hands each ShotInfo payload to the callback until the subscription ends", async () => {
  const { core, emit } = install_fake_core_fetch("thumbnail");
  const seen: unknown[] = [];
  const end = await CoreClient.on_shot_ready((info) => seen.push(info));
  expect(core.calls("plugin:event|listen")[0].json).toMatchObject({ event: "shot-ready" });
  emit("shot-ready", shot);
  end();
  emit("shot-ready", { ...shot, id: 4 });
  expect(seen).toEqual([shot]);
  await vi.waitFor(() => expect(core.listening("shot-ready")).toBe(0));
});
