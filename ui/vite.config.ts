import { defineConfig } from "vite";

export default defineConfig({
  root: ".",
  base: "./",
  esbuild: { jsx: "automatic" },
  define: {
    __TAVRELIN_DEPLOYMENT__: JSON.stringify("production"),
    __TAVRELIN_ENDPOINT_OVERRIDES__: JSON.stringify({}),
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The page's security policy forbids data: URIs, so every asset stays a file of its own.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    target: "es2022",
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test/setup.ts"],
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules", "dist", "e2e"],
    env: { TZ: "America/New_York" },
  },
});
