// The welcome page in Chromium, with a fake core answering its calls.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Settings } from "../shell";
import { startPageSession, type PageSession } from "../tests/chromium";
import { json_of, open_popup, settings_with, settle, until_sent, type PopupWindow } from "./tests/popup_window";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});

async function open_welcome(settings: () => Settings | Promise<Settings>, runAction: () => unknown = () => null) {
  const welcome = await open_popup(session, "welcome", { width: 520, height: 500 }, (core) =>
    core.on("get_settings", settings).on("run_action", runAction),
  );
  await welcome.page.locator(".welcome").waitFor();
  return welcome;
}

const rows = (welcome: PopupWindow) =>
  welcome.page.evaluate(() =>
    [...document.querySelectorAll(".welcome-key")].map((row) => [...row.children].map((c) => c.textContent)),
  );

test("shows where the program lives and the three shortcuts from the settings, read again on focus", async () => {
  let answer: (s: Settings) => void = () => {};
  const welcome = await open_welcome(() => new Promise<Settings>((resolve) => (answer = resolve)));
  const { page, fake } = welcome;
  const dashes = [
    ["–", "Bereich aufnehmen"],
    ["–", "Vollbild aufnehmen"],
    ["–", "Text oder QR-Code erkennen"],
  ];
  expect(await rows(welcome)).toEqual(dashes);
  expect(await page.locator("h1").textContent()).toBe("Installation erfolgreich");
  expect(await page.locator(".welcome-lead").textContent()).toBe(
    "Plavo läuft jetzt im Infobereich der Leiste und wartet auf dein erstes Bildschirmfoto.",
  );
  expect(await page.locator(".welcome-note").textContent()).toBe(
    "Alle Kürzel kannst du in den Einstellungen ändern. Plavo startet auf Wunsch bei der Anmeldung.",
  );
  expect(await page.locator(".welcome-actions button").allTextContents()).toEqual(["Einstellungen", "Bereich aufnehmen", "Fertig"]);
  const icon = page.locator(".welcome-icon");
  expect(await icon.getAttribute("alt")).toBe("");
  await expect.poll(() => icon.evaluate((i: HTMLImageElement) => [i.naturalWidth, i.width, i.height])).toEqual([256, 72, 72]);

  answer(settings_with({ area: "CmdOrCtrl+Shift+2", fullscreen: null, ocr: "Alt+Shift+KeyT", showApp: "Control+KeyE" }));
  await expect.poll(() => rows(welcome)).toEqual([
    ["Strg+Umschalt+2", "Bereich aufnehmen"],
    ["–", "Vollbild aufnehmen"],
    ["Alt+Umschalt+T", "Text oder QR-Code erkennen"],
  ]);
  fake.core.on("get_settings", () => settings_with({ area: "Shift+Space", fullscreen: "Control+Digit1", ocr: null }));
  await expect.poll(() => fake.core.listening("plavo://focus")).toBe(1);
  await fake.emit("plavo://focus", null);
  await expect.poll(() => rows(welcome)).toEqual([
    ["Umschalt+Leertaste", "Bereich aufnehmen"],
    ["Strg+1", "Vollbild aufnehmen"],
    ["–", "Text oder QR-Code erkennen"],
  ]);
  await page.close();
});

test("each button starts its action and closes the window only once the request was accepted", async () => {
  const refuse = () => {
    throw "Aktion nicht möglich";
  };
  const cases: [button: string, runAction: () => unknown, commands: string[], actions: unknown[]][] = [
    ["Einstellungen", () => null, ["run_action", "close_window"], [{ id: "settings" }]],
    ["Bereich aufnehmen", () => null, ["run_action", "close_window"], [{ id: "capture-area" }]],
    ["Fertig", () => null, ["close_window"], []],
    ["Bereich aufnehmen", refuse, ["run_action"], [{ id: "capture-area" }]],
  ];
  for (const [button, runAction, commands, actions] of cases) {
    const welcome = await open_welcome(() => settings_with({}), runAction);
    await until_sent(welcome, ["get_settings"]);
    await welcome.page.getByRole("button", { name: button }).click();
    await until_sent(welcome, ["get_settings", ...commands]);
    if (runAction === refuse) await expect.poll(() => welcome.errors).toEqual(["Aktion nicht möglich"]);
    await settle(welcome);
    expect(welcome.commands(), button).toEqual(["get_settings", ...commands]);
    expect(json_of(welcome.fake.core.calls("run_action")), button).toEqual(actions);
    await welcome.page.close();
  }
});
