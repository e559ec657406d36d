// Lets the type check accept the "test" section of vite.config.ts.
/// <reference types="vitest/config" />
