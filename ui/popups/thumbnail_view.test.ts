// The thumbnail page in Chromium, with a fake core answering its calls.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Settings, ShotInfo } from "../shell";
import { startPageSession, type PageSession } from "../tests/chromium";
import { make_png } from "../tests/test_png";
import { json_of, open_popup, settings_with, settle, until_sent, type PopupWindow } from "./tests/popup_window";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});

const FIRST: ShotInfo = { id: 4, width: 40, height: 30, scale: 1 };
const SECOND: ShotInfo = { id: 5, width: 20, height: 60, scale: 2 };
const PNGS: Record<number, Uint8Array> = {
  4: make_png(40, 30, () => [200, 30, 30, 255]),
  5: make_png(20, 60, () => [30, 200, 30, 255]),
};

async function open_thumbnail(settings: () => Settings | Promise<Settings> = () => settings_with({})) {
  const thumbnail = await open_popup(session, "thumbnail", { width: 300, height: 240 }, (core) =>
    core
      .on("current_shot", () => FIRST)
      .on("shot_png", (r) => PNGS[(r.json as { id: number }).id])
      .on("get_settings", settings),
  );
  await thumbnail.page.locator(".thumbnail-image img").waitFor();
  return thumbnail;
}

const shown = (thumbnail: PopupWindow) =>
  thumbnail.page.evaluate(() => {
    const image = document.querySelector<HTMLImageElement>(".thumbnail-image img")!;
    return {
      size: [image.naturalWidth, image.naturalHeight],
      src: image.src.slice(0, 5),
      status: document.querySelector(".thumbnail-status")!.textContent,
    };
  });

test("shows the current shot; copy closes after the export, save stays and says so, edit and close go to the core", async () => {
  const thumbnail = await open_thumbnail();
  const { page, fake } = thumbnail;
  fake.core.on("export_shot", (r) => ((r.json as { target: { kind: string } }).target.kind === "save" ? "/home/u/Desktop/a.png" : null));
  fake.core.on("edit_current", () => null);
  expect(await shown(thumbnail)).toEqual({ size: [40, 30], src: "blob:", status: "" });
  const image = page.locator(".thumbnail-image");
  expect(await image.getAttribute("title")).toBe("Im Editor öffnen");
  expect(await page.locator(".thumbnail-image img").getAttribute("alt")).toBe("Aufnahme");

  await page.click('[title="Speichern"]');
  await expect.poll(async () => (await shown(thumbnail)).status).toBe("Gespeichert");
  await image.click();
  await page.click('[title="Bearbeiten"]');
  await page.click('[title="Schließen"]');
  await until_sent(thumbnail, ["get_settings", "current_shot", "shot_png", "export_shot", "edit_current", "edit_current", "close_window"]);
  await page.click('[title="Kopieren"]');
  await until_sent(thumbnail, [
    "get_settings", "current_shot", "shot_png", "export_shot", "edit_current", "edit_current", "close_window",
    "export_shot", "close_window",
  ]);
  expect(json_of(fake.core.calls("export_shot"))).toEqual([
    { id: 4, target: { kind: "save" } },
    { id: 4, target: { kind: "copy" } },
  ]);
  // The bar and the status move the window; its buttons did not.
  fake.core.on("plugin:window|start_dragging", () => null);
  const regions: [selector: string, fromLeft: (width: number) => number][] = [
    [".thumbnail-bar", () => 3], // its side padding
    [".thumbnail-status", (width) => width / 2],
  ];
  for (const [selector, fromLeft] of regions) {
    const box = (await page.locator(selector).boundingBox())!;
    const at: [number, number] = [box.x + fromLeft(box.width), box.y + box.height / 2];
    const hit = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.className, at);
    expect(hit).toBe(selector.slice(1));
    await page.mouse.click(...at);
  }
  await expect.poll(() => fake.core.calls("plugin:window|start_dragging").length).toBe(2);
  await page.close();
});

test("a failed save shows the core's text until a new shot replaces the panel; a failed copy keeps the window", async () => {
  const thumbnail = await open_thumbnail();
  const { page, fake } = thumbnail;
  fake.core.on("export_shot", () => {
    throw "Bild ist nicht mehr vorhanden";
  });
  await page.click('[title="Speichern"]');
  await expect.poll(async () => (await shown(thumbnail)).status).toBe("Bild ist nicht mehr vorhanden");
  await page.click('[title="Kopieren"]');
  await expect.poll(() => thumbnail.errors).toEqual(["Bild ist nicht mehr vorhanden"]);

  await fake.emit("shot-ready", SECOND);
  await expect.poll(() => shown(thumbnail)).toEqual({ size: [20, 60], src: "blob:", status: "" });
  await settle(thumbnail);
  expect(fake.core.calls("close_window")).toHaveLength(0);
  expect(json_of(fake.core.calls("shot_png"))).toEqual([{ id: 4 }, { id: 5 }]);
  await page.close();
});

test("losing the focus closes the thumbnail only when the settings last read say automatic", async () => {
  const never = () => new Promise<Settings>(() => {});
  const cases: [name: string, first: () => Settings | Promise<Settings>, onFocus: Settings | null, closes: boolean][] = [
    ["automatic", () => settings_with({}, "automatic"), null, true],
    ["manual", () => settings_with({}, "manual"), null, false],
    ["before the settings arrived", never, null, false],
    ["switched to automatic while open", () => settings_with({}, "manual"), settings_with({}, "automatic"), true],
    ["switched to manual while open", () => settings_with({}, "automatic"), settings_with({}, "manual"), false],
  ];
  for (const [name, first, onFocus, closes] of cases) {
    const thumbnail = await open_thumbnail(first);
    const { fake } = thumbnail;
    if (first !== never) await expect.poll(() => fake.core.calls("get_settings").length).toBe(1);
    await expect.poll(() => fake.core.listening("plavo://blur")).toBe(2);
    if (onFocus) {
      fake.core.on("get_settings", () => onFocus);
      await fake.emit("plavo://focus", null);
      await expect.poll(() => fake.core.calls("get_settings").length).toBe(2);
      await settle(thumbnail);
    }
    await fake.emit("plavo://blur", null);
    await settle(thumbnail);
    expect(fake.core.calls("close_window").length, name).toBe(closes ? 1 : 0);
    await thumbnail.page.close();
  }
});
