// The settings page in Chromium against a fake of the core.
import { afterAll, beforeAll, expect, test } from "vitest";
import type { Page } from "playwright-core";
import type { Settings } from "../shell";
import { startPageSession, type PageSession } from "../tests/chromium";
import { default_settings } from "../tests/default_settings";
import { FakeCoreForChromium } from "../tests/fake_core_for_chromium";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});

// What the core answered on opening: not quite the defaults, so a change that resets a key shows.
function received(): Settings {
  return { ...default_settings(), welcomeShown: true, launchAtLogin: true, escSaves: true };
}

async function open_settings(settings: Settings = received()) {
  const page = await session.newPage();
  await page.setViewportSize({ width: 600, height: 560 }); // the settings window's size
  const fake = new FakeCoreForChromium();
  fake.core
    .on("get_settings", () => settings)
    .on("set_settings", () => [])
    .on("suspend_hotkeys", () => null)
    .on("resume_hotkeys", () => []);
  await fake.attach(page, session.baseUrl, "settings");
  await page.goto(`${session.baseUrl}/index.html`);
  await page.locator(".settings").waitFor();
  const sent = () => fake.core.calls("set_settings").map((r) => (r.json as { settings: Settings }).settings);
  return { page, fake, sent };
}

const row = (page: Page, label: string) => page.locator(".row", { has: page.locator(".row-label", { hasText: label }) });
const tab = (page: Page, text: string) => page.locator(".tabs button", { hasText: text }).click();
const check = (page: Page, text: string) => page.getByRole("checkbox", { name: text, exact: true });

test("the three tabs show their rows in order, and the view reads the settings once", async () => {
  const { page, fake } = await open_settings();
  const tabs: [string, string[]][] = [
    [
      "Allgemein",
      ["Ordner für Bilder", "Format", "Retina-Bilder", "Nach der Aufnahme", "Bereich öffnet", "Vorschau schließen", "Autostart"],
    ],
    [
      "Tastenkürzel",
      [
        "Vollbild aufnehmen",
        "Bereich aufnehmen",
        "Bereich wiederholen",
        "Fenster wählen",
        "Aktives Fenster",
        "Text / QR-Code erkennen",
        "Editor zeigen",
      ],
    ],
    ["Erweitert", ["Mauszeiger", "Texterkennung", "Esc im Editor", "Editor", "Farbformat"]],
  ];
  expect(await page.locator(".tabs button").allTextContents()).toEqual(tabs.map(([t]) => t));
  for (const [name, labels] of tabs) {
    await tab(page, name);
    expect(await page.locator(".tabs button.active").textContent()).toBe(name);
    expect(await page.locator(".tabs button[aria-pressed=true]").allTextContents()).toEqual([name]);
    expect(await page.locator(".panel .row-label").allTextContents(), name).toEqual(labels);
  }

  await tab(page, "Allgemein");
  const controls = await page.locator(".panel .row-control").allInnerTexts();
  expect(controls).toEqual([
    "Schreibtisch",
    "PNG\nAutomatisch (PNG oder JPEG)",
    "Beim Speichern auf 1× verkleinern",
    "Zeigen\nKopieren\nSpeichern",
    "Editor\nVorschau",
    "Mit Schließen-Knopf\nAutomatisch (Klick daneben)",
    "Beim Anmelden starten",
  ]);
  expect(await page.locator(".path").getAttribute("title")).toBe("Schreibtisch");
  expect(await page.locator(".panel hr").count()).toBe(2);
  expect(await page.locator("input[name=format]:checked").evaluate((e) => e.parentElement!.textContent)).toBe(
    "Automatisch (PNG oder JPEG)",
  );
  expect(await check(page, "Beim Anmelden starten").isChecked()).toBe(true);

  await tab(page, "Tastenkürzel");
  expect(await page.locator(".recorder").allInnerTexts()).toEqual([
    "Strg+Umschalt+1\n×",
    "Strg+Umschalt+2\n×",
    "Aufnehmen",
    "Aufnehmen",
    "Aufnehmen",
    "Strg+Alt+O\n×",
    "Aufnehmen",
  ]);
  expect(await page.locator(".recorder .clear").first().getAttribute("aria-label")).toBe("Kürzel entfernen");
  expect(await page.locator(".note").textContent()).toBe(
    "Die Druck-Taste belegt oft die Arbeitsumgebung selbst. Soll Plavo sie nutzen, gib sie in den Tastatur-Einstellungen der Arbeitsumgebung frei.",
  );

  await tab(page, "Erweitert");
  expect(await page.locator(".panel .row-control").allInnerTexts()).toEqual([
    "Nur bei Vollbild\nImmer aufnehmen\nNie aufnehmen",
    "Zeilenumbrüche entfernen",
    "Bild kopieren\nBild speichern",
    "Immer im Vordergrund\n100 % bevorzugen, wenn das Bild passt",
    "HEX (#RRGGBB)\nRGB (r, g, b)\nCSS rgba()\nOKLCH",
  ]);
  expect(await check(page, "Bild speichern").isChecked()).toBe(true);
  // Read once only: the page does not follow the window's focus.
  expect(fake.core.listening("plavo://focus")).toBe(0);
  expect(fake.core.calls("get_settings")).toHaveLength(1);
  await page.close();
});

test("every control sends the whole record with its change on top of the changes before it", async () => {
  const { page, sent } = await open_settings();
  const cases: [tab: string, act: () => Promise<unknown>, change: (s: Settings) => void][] = [
    ["Allgemein", () => page.getByRole("radio", { name: "PNG", exact: true }).click(), (s) => (s.saveFormat = "png")],
    ["Allgemein", () => check(page, "Beim Speichern auf 1× verkleinern").click(), (s) => (s.downscaleOnSave = true)],
    ["Allgemein", () => check(page, "Kopieren").click(), (s) => (s.afterCapture.copy = true)],
    ["Allgemein", () => check(page, "Zeigen").click(), (s) => (s.afterCapture.show = false)],
    ["Allgemein", () => check(page, "Speichern").click(), (s) => (s.afterCapture.save = true)],
    ["Allgemein", () => row(page, "Bereich öffnet").locator("select").selectOption("thumbnail"), (s) => (s.areaOpens = "thumbnail")],
    [
      "Allgemein",
      () => row(page, "Vorschau schließen").locator("select").selectOption("automatic"),
      (s) => (s.thumbnailClosing = "automatic"),
    ],
    ["Allgemein", () => check(page, "Beim Anmelden starten").click(), (s) => (s.launchAtLogin = false)],
    ["Allgemein", () => page.getByRole("radio", { name: "Automatisch (PNG oder JPEG)" }).click(), (s) => (s.saveFormat = "auto")],
    ["Erweitert", () => row(page, "Mauszeiger").locator("select").selectOption("exclude"), (s) => (s.captureCursor = "exclude")],
    ["Erweitert", () => check(page, "Zeilenumbrüche entfernen").click(), (s) => (s.ocrRemoveLineBreaks = true)],
    ["Erweitert", () => check(page, "Bild kopieren").click(), (s) => (s.escCopies = false)],
    ["Erweitert", () => check(page, "Bild speichern").click(), (s) => (s.escSaves = false)],
    ["Erweitert", () => check(page, "Immer im Vordergrund").click(), (s) => (s.alwaysOnTop = true)],
    [
      "Erweitert",
      () => check(page, "100 % bevorzugen, wenn das Bild passt").click(),
      (s) => (s.preferActualSize = false),
    ],
    ["Erweitert", () => row(page, "Farbformat").locator("select").selectOption("cssRgba"), (s) => (s.colorFormat = "cssRgba")],
    ["Erweitert", () => row(page, "Farbformat").locator("select").selectOption("oklch"), (s) => (s.colorFormat = "oklch")],
  ];
  const expected = received();
  for (const [i, [name, act, change]] of cases.entries()) {
    await tab(page, name);
    await act();
    change(expected);
    await expect.poll(sent).toHaveLength(i + 1);
    expect(sent()[i], `change ${i}`).toEqual(expected);
  }
  // The controls show the page's copy, also after switching tabs.
  await tab(page, "Allgemein");
  expect(await row(page, "Bereich öffnet").locator("select").inputValue()).toBe("thumbnail");
  expect(await check(page, "Zeigen").isChecked()).toBe(false);
  expect(await check(page, "Beim Anmelden starten").isChecked()).toBe(false);
  await tab(page, "Erweitert");
  expect(await row(page, "Farbformat").locator("select").inputValue()).toBe("oklch");
  await page.close();
});

test("the folder button sends the chosen folder, and a cancelled choice sends nothing", async () => {
  const { page, fake, sent } = await open_settings();
  const folder = "/home/nutzerin/Bilder/Bildschirmfotos/Projekte/2026/Dezember/Plavo/Einstellungsseite";
  let answer: string | null = null;
  fake.core.on("choose_save_folder", () => answer);
  await page.locator(".path").click();
  await expect.poll(() => fake.core.calls("choose_save_folder")).toHaveLength(1);
  answer = folder;
  await page.locator(".path").click();
  await expect.poll(sent).toEqual([{ ...received(), saveFolder: folder }]);
  const path = page.locator(".path");
  await expect.poll(() => path.textContent()).toBe(folder);
  expect(await path.getAttribute("title")).toBe(folder);
  const shape = await path.evaluate((e) => ({
    width: e.getBoundingClientRect().width,
    cut: e.scrollWidth > e.clientWidth,
    ellipsis: getComputedStyle(e).textOverflow,
  }));
  expect(shape).toEqual({ width: 320, cut: true, ellipsis: "ellipsis" });
  expect(fake.core.calls("choose_save_folder")).toHaveLength(2);
  await page.close();
});

test("a shortcut is recorded by pressing it while the global shortcuts are suspended", async () => {
  const { page, fake, sent } = await open_settings();
  await tab(page, "Tastenkürzel");
  // A listener of the page itself must not see the presses the recorder takes.
  await page.evaluate(() => {
    const seen: string[] = [];
    (window as unknown as { seen: string[] }).seen = seen;
    document.addEventListener("keydown", (e) => seen.push(e.code), true);
  });
  const recorder = row(page, "Bereich wiederholen").locator(".recorder button").first();
  const core_calls = () =>
    fake.core.requests.map((r) => r.command).filter((c) => c.endsWith("_hotkeys") || c === "set_settings");

  await recorder.click();
  await expect.poll(core_calls).toEqual(["suspend_hotkeys"]);
  expect(await recorder.textContent()).toBe("Kürzel drücken …");
  expect(await recorder.getAttribute("class")).toBe("recording");
  for (const key of ["Shift", "KeyA", "Digit1", "Control"]) await page.keyboard.press(key);
  expect(await recorder.textContent()).toBe("Kürzel drücken …");
  await page.keyboard.press("Control+Shift+KeyS");
  await expect.poll(core_calls).toEqual(["suspend_hotkeys", "set_settings", "resume_hotkeys"]);
  const hotkeys = { ...received().hotkeys, repeatArea: "Control+Shift+KeyS" };
  expect(sent()).toEqual([{ ...received(), hotkeys }]);
  expect(await row(page, "Bereich wiederholen").locator(".recorder").innerText()).toBe("Strg+Umschalt+S\n×");
  expect(await recorder.getAttribute("class")).toBeNull();
  expect(await page.evaluate(() => (window as unknown as { seen: string[] }).seen)).toEqual([]);

  // A function key alone is a shortcut; the key is named by its position, not its character.
  const cases: [label: string, keys: string, accelerator: string, shown: string][] = [
    ["Fenster wählen", "F5", "F5", "F5"],
    ["Aktives Fenster", "Alt+Digit4", "Alt+Digit4", "Alt+4"],
    ["Vollbild aufnehmen", "Control+Meta+KeyY", "Control+Super+KeyY", "Strg+Win+Y"],
  ];
  const keys = ["anyWindow", "activeWindow", "fullscreen"] as const;
  for (const [i, [label, press, accelerator, shown]] of cases.entries()) {
    await row(page, label).locator(".recorder button").first().click();
    await expect.poll(() => fake.core.calls("suspend_hotkeys")).toHaveLength(i + 2);
    await page.keyboard.press(press);
    await expect.poll(() => fake.core.calls("resume_hotkeys")).toHaveLength(i + 2);
    hotkeys[keys[i]] = accelerator;
    expect(sent().at(-1), label).toEqual({ ...received(), hotkeys });
    expect(await row(page, label).locator(".recorder button").first().textContent()).toBe(shown);
  }
  expect(core_calls()).toEqual([
    ...["suspend_hotkeys", "set_settings", "resume_hotkeys"],
    ...["suspend_hotkeys", "set_settings", "resume_hotkeys"],
    ...["suspend_hotkeys", "set_settings", "resume_hotkeys"],
    ...["suspend_hotkeys", "set_settings", "resume_hotkeys"],
  ]);
  await page.close();
});

test("Escape, clicking elsewhere or another recorder end recording without a change", async () => {
  const { page, fake, sent } = await open_settings();
  await tab(page, "Tastenkürzel");
  const recorder = (label: string) => row(page, label).locator(".recorder button").first();
  const ends: [string, () => Promise<unknown>][] = [
    ["Escape", () => page.keyboard.press("Escape")],
    ["Control+Escape", () => page.keyboard.press("Control+Escape")],
    ["click elsewhere", () => page.locator(".note").click()],
    ["click the button again", () => recorder("Bereich aufnehmen").click()],
    ["another tab", () => tab(page, "Erweitert")],
  ];
  for (const [i, [name, end]] of ends.entries()) {
    await tab(page, "Tastenkürzel");
    await recorder("Bereich aufnehmen").click();
    await expect.poll(() => fake.core.calls("suspend_hotkeys")).toHaveLength(i + 1);
    await end();
    await expect.poll(() => fake.core.calls("resume_hotkeys")).toHaveLength(i + 1);
    await tab(page, "Tastenkürzel");
    expect(await recorder("Bereich aufnehmen").textContent(), name).toBe("Strg+Umschalt+2");
  }

  // Starting another recorder takes the focus, so only one records.
  await recorder("Bereich aufnehmen").click();
  await recorder("Editor zeigen").click();
  expect(await page.locator(".recording").allTextContents()).toEqual(["Kürzel drücken …"]);
  await page.keyboard.press("Alt+KeyE");
  await expect.poll(() => fake.core.calls("resume_hotkeys")).toHaveLength(ends.length + 2);
  expect(sent()).toEqual([{ ...received(), hotkeys: { ...received().hotkeys, showApp: "Alt+KeyE" } }]);

  // The clear button removes the shortcut.
  await row(page, "Text / QR-Code erkennen").getByRole("button", { name: "Kürzel entfernen" }).click();
  await expect.poll(sent).toHaveLength(2);
  expect(sent()[1].hotkeys).toEqual({ ...received().hotkeys, showApp: "Alt+KeyE", ocr: null });
  expect(await row(page, "Text / QR-Code erkennen").locator(".recorder").innerText()).toBe("Aufnehmen");
  await page.close();
});

test("the problem list shows the shortcuts the core could not register, and a rejection's text", async () => {
  const { page, fake, sent } = await open_settings();
  let answer: () => unknown = () => ["Control+Alt+KeyO: bereits von einem anderen Programm belegt"];
  fake.core.on("set_settings", () => answer());
  const problems = () => page.locator(".problems p").allTextContents();

  await tab(page, "Tastenkürzel");
  await row(page, "Vollbild aufnehmen").locator(".recorder button").first().click();
  await page.keyboard.press("Control+Alt+KeyO");
  await expect.poll(problems).toEqual(["Kürzel nicht verfügbar: Control+Alt+KeyO: bereits von einem anderen Programm belegt"]);
  await tab(page, "Erweitert");
  expect(await problems()).toHaveLength(1);

  // A change that leaves the shortcuts alone is answered with the empty list.
  answer = () => [];
  await check(page, "Immer im Vordergrund").click();
  await expect.poll(() => page.locator(".problems").count()).toBe(0);

  answer = () => {
    throw "Autostart konnte nicht eingerichtet werden";
  };
  await tab(page, "Allgemein");
  await check(page, "Beim Anmelden starten").click();
  await expect.poll(problems).toEqual(["Kürzel nicht verfügbar: Autostart konnte nicht eingerichtet werden"]);
  expect(await check(page, "Beim Anmelden starten").isChecked()).toBe(false);

  // The copy keeps the refused value and the next change sends it again.
  answer = () => ["F5: ungültig", "Alt+KeyE: belegt"];
  await check(page, "Speichern").click();
  await expect.poll(problems).toEqual(["Kürzel nicht verfügbar: F5: ungültig", "Kürzel nicht verfügbar: Alt+KeyE: belegt"]);
  const last = sent().at(-1)!;
  expect([last.launchAtLogin, last.afterCapture, last.alwaysOnTop, last.hotkeys.fullscreen]).toEqual([
    false,
    { show: true, copy: false, save: true },
    true,
    "Control+Alt+KeyO",
  ]);
  await page.close();
});

test("the page's stylesheet lays out tabs, rows, recorder and problems", async () => {
  const { page, fake } = await open_settings();
  fake.core.on("set_settings", () => ["F5: belegt"]);
  await tab(page, "Tastenkürzel");
  await row(page, "Fenster wählen").locator(".recorder button").first().click();
  await page.keyboard.press("F5");
  await page.locator(".problems").waitFor();
  await row(page, "Bereich aufnehmen").locator(".recorder button").first().click();
  const style = (selector: string, property: string) =>
    page.locator(selector).first().evaluate((e, p) => getComputedStyle(e).getPropertyValue(p), property);
  const cases: [selector: string, property: string, value: string][] = [
    [".settings", "flex-direction", "column"],
    [".tabs", "justify-content", "center"],
    [".tabs", "border-bottom", "1px solid rgb(210, 210, 215)"],
    [".tabs button:not(.active)", "background-color", "rgba(0, 0, 0, 0)"],
    [".tabs button:not(.active)", "border-top-style", "none"],
    [".tabs button.active", "background-color", "rgb(47, 111, 222)"],
    [".tabs button.active", "color", "rgb(255, 255, 255)"],
    [".panel", "overflow-y", "auto"],
    [".panel", "padding", "20px 28px"],
    [".row", "grid-template-columns", "190px 338px"],
    [".row-label", "text-align", "right"],
    [".row-label", "color", "rgb(110, 110, 115)"],
    [".row-control", "column-gap", "16px"],
    [".recorder button", "min-width", "150px"],
    [".recorder .recording", "color", "rgb(47, 111, 222)"],
    [".recorder .recording", "border-top-color", "rgb(47, 111, 222)"],
    [".recorder .clear", "width", "24px"],
    [".note", "line-height", "19.5px"],
    [".problems", "color", "rgb(229, 56, 59)"],
  ];
  for (const [selector, property, value] of cases) expect(await style(selector, property), `${selector} ${property}`).toBe(value);
  await page.close();
});

test("without settings the view stays empty and the failure goes to the console", async () => {
  const page = await session.newPage();
  const fake = new FakeCoreForChromium();
  const errors: string[] = [];
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
  fake.core.on("get_settings", () => {
    throw "Einstellungen nicht lesbar";
  });
  await fake.attach(page, session.baseUrl, "settings");
  await page.goto(`${session.baseUrl}/index.html`);
  await expect.poll(() => errors.some((e) => e.includes("Einstellungen nicht lesbar"))).toBe(true);
  expect(await page.locator("#root").innerHTML()).toBe("");
  await page.close();
});
