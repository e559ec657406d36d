// Drives the page benchmark through the same harness as the page tests: the harness module is
// loaded through Vite (it is TypeScript), then the measuring script runs inside the page.
import { createRequire } from "node:module";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const uiRoot = path.resolve(here, "../../ui");
const vite = await import(pathToFileURL(createRequire(path.join(uiRoot, "package.json")).resolve("vite")).href);

const loader = await vite.createServer({
  root: uiRoot,
  configFile: false,
  logLevel: "error",
  server: { middlewareMode: true, hmr: false },
  appType: "custom",
  optimizeDeps: { noDiscovery: true, include: [] },
});
const { startPageSession } = await loader.ssrLoadModule("/tests/chromium.ts");
await loader.close();

const session = await startPageSession();
try {
  const page = await session.newPage();
  await page.goto(`${session.baseUrl}/editor/render/tests/fixture.html`);
  const figures = await page.evaluate(readFileSync(path.join(here, "page.js"), "utf8"));
  const ms = (v) => v.toFixed(2);
  console.log(`editor_draw_image_4k: ${ms(figures.drawImage)} ms`);
  console.log(
    `editor_render_doc_500_marks_4k: ${ms(figures.render)} ms (ratio ${(figures.render / figures.drawImage).toFixed(2)} vs editor_draw_image_4k)`,
  );
  console.log(`editor_export_region_png_4k: ${ms(figures.exportRegion)} ms`);
  console.log(
    `editor_export_png_500_marks_4k: ${ms(figures.exportPng)} ms (ratio ${(figures.exportPng / figures.exportRegion).toFixed(2)} vs editor_export_region_png_4k)`,
  );
} finally {
  await session.close();
}
