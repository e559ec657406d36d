// Runs pages in Debian's Chromium for the page tests: a Vite dev server rooted at ui/ serves the
// sources, and playwright-core drives /usr/bin/chromium headless.
import { chromium, type Browser, type Page } from "playwright-core";
import { createServer, type ViteDevServer } from "vite";
import { fileURLToPath } from "node:url";
import path from "node:path";

const uiRoot = path.dirname(path.dirname(fileURLToPath(import.meta.url)));

const chromiumArgs = [
  "--headless=new",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--force-color-profile=srgb",
];

export interface PageSession {
  browser: Browser;
  server: ViteDevServer;
  baseUrl: string;
  newPage(): Promise<Page>;
  close(): Promise<void>;
}

// Starts the server and the browser; call close() in afterAll.
export async function startPageSession(): Promise<PageSession> {
  const server = await createServer({
    root: uiRoot,
    configFile: path.join(uiRoot, "vite.config.ts"),
    logLevel: "error",
    server: { port: 0, host: "127.0.0.1", strictPort: false, hmr: false },
  });
  await server.listen();
  const address = server.httpServer?.address();
  if (!address || typeof address === "string") throw new Error("Vite server has no port");
  const baseUrl = `http://127.0.0.1:${address.port}`;
  const browser = await chromium.launch({
    executablePath: process.env.PLAVO_CHROMIUM ?? "/usr/bin/chromium",
    args: chromiumArgs,
  });
  return {
    browser,
    server,
    baseUrl,
    async newPage() {
      const page = await browser.newPage({ deviceScaleFactor: 1 });
      page.on("pageerror", (err) => console.error("page error:", err.message));
      return page;
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}
