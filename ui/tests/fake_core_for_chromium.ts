// Serves a FakeCore to a page in Chromium: the page's IPC base points at an http route of the test
// server, and Playwright answers that route from the fake.
import type { Page } from "playwright-core";
import { FakeCore, fake_request } from "./fake_core";

export class FakeCoreForChromium {
  readonly core = new FakeCore();
  private page: Page | null = null;

  // Call before page.goto: injects window.__PLAVO__ as the core would and routes its IPC base.
  async attach(page: Page, baseUrl: string, label: string): Promise<void> {
    this.page = page;
    const ipc = `${baseUrl}/__fake_core_ipc__/`;
    await page.addInitScript(
      ([l, i]) => {
        (window as unknown as { __PLAVO__: object }).__PLAVO__ = { label: l, ipc: i };
      },
      [label, ipc],
    );
    await page.route(`${ipc}**`, async (route) => {
      const request = route.request();
      const body = request.postDataBuffer() ?? new Uint8Array();
      const headers = new Headers(await request.allHeaders());
      const command = decodeURIComponent(request.url().slice(ipc.length));
      const answer = await this.core.answer(fake_request(command, headers, new Uint8Array(body)));
      await route.fulfill({
        status: answer.status,
        contentType: answer.contentType,
        body: typeof answer.body === "string" ? answer.body : Buffer.from(answer.body),
      });
    });
  }

  // Delivers an event to the page's listeners the way the core does.
  async emit(event: string, payload: unknown): Promise<void> {
    for (const message of this.core.deliveries(event, payload)) {
      await this.page?.evaluate((m) => {
        const g = (window as unknown as { __PLAVO__?: { dispatch?: (m: unknown) => void } }).__PLAVO__;
        g?.dispatch?.(m);
      }, message);
    }
  }
}

