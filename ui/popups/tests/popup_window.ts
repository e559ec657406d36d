// Opens one popup window's page in Chromium with a fake core answering its calls.
import { expect } from "vitest";
import type { Page } from "playwright-core";
import type { Hotkeys, Settings, ThumbnailClosing } from "../../shell";
import type { PageSession } from "../../tests/chromium";
import type { FakeCore, FakeRequest } from "../../tests/fake_core";
import { FakeCoreForChromium } from "../../tests/fake_core_for_chromium";

export interface PopupWindow {
  page: Page;
  fake: FakeCoreForChromium;
  // The program's own commands the page sent, in order, without the event subscriptions.
  commands(): string[];
  // What the page wrote to its console as errors.
  errors: string[];
}

export async function open_popup(
  session: PageSession,
  label: string,
  size: { width: number; height: number },
  answer: (core: FakeCore) => void,
): Promise<PopupWindow> {
  const page = await session.newPage();
  await page.setViewportSize(size);
  const fake = new FakeCoreForChromium();
  fake.core.on("close_window", () => null);
  answer(fake.core);
  const errors: string[] = [];
  // The page's own console errors; the browser's notes on refused requests are left out.
  page.on("console", (m) => {
    if (m.type() === "error" && !m.text().startsWith("Failed to load resource")) errors.push(m.text());
  });
  await fake.attach(page, session.baseUrl, label);
  await page.goto(`${session.baseUrl}/index.html`);
  return {
    page,
    fake,
    errors,
    commands: () => fake.core.requests.map((r) => r.command).filter((c) => !c.startsWith("plugin:event|")),
  };
}

export function json_of(requests: FakeRequest[]): unknown[] {
  return requests.map((r) => r.json);
}

// Lets a call that should not come show itself before the test looks.
export async function settle(popup: PopupWindow): Promise<void> {
  await popup.page.waitForTimeout(300);
}

export async function until_sent(popup: PopupWindow, commands: string[]): Promise<void> {
  await expect.poll(() => popup.commands()).toEqual(commands);
}

export function settings_with(hotkeys: Partial<Hotkeys>, thumbnailClosing: ThumbnailClosing = "manual"): Settings {
  return {
    hotkeys: {
      fullscreen: null,
      area: null,
      repeatArea: null,
      anyWindow: null,
      activeWindow: null,
      ocr: null,
      showApp: null,
      ...hotkeys,
    },
    saveFolder: null,
    saveFormat: "png",
    downscaleOnSave: false,
    afterCapture: { show: true, copy: false, save: false },
    areaOpens: "thumbnail",
    thumbnailClosing,
    captureCursor: "auto",
    ocrRemoveLineBreaks: false,
    escCopies: false,
    escSaves: false,
    alwaysOnTop: false,
    preferActualSize: false,
    colorFormat: "hex",
    launchAtLogin: false,
    welcomeShown: true,
  };
}
