import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";

export default defineConfig({
  plugins: [react()],
  base: "/",
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    target: "es2022",
    sourcemap: false,
  },
  test: {
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**"],
    environment: "node",
    // Browser tests start Chromium and a dev server next to the C++ tests; on a loaded machine a
    // first page load compiles its modules for seconds, so waits are generous.
    testTimeout: 180000,
    hookTimeout: 120000,
    expect: { poll: { timeout: 15000 } },
  },
});
