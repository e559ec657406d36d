import { afterAll, beforeAll, expect, test } from "vitest";
import { startPageSession, type PageSession } from "./chromium";

let session: PageSession;
beforeAll(async () => {
  session = await startPageSession();
});
afterAll(async () => {
  await session?.close();
});

test("the shell page boots in Chromium", async () => {
  const page = await session.newPage();
  await page.goto(`${session.baseUrl}/index.html`);
  await expect.poll(() => page.locator("#root").textContent()).not.toBe("");
  await page.close();
});
