import { defineConfig } from "vite";

// Inputs of the endpoint module, fixed when the UI is built. The shipped UI is built for "production" with
// no overrides; a development build may set TAVRELIN_UI_DEPLOYMENT and TAVRELIN_UI_BUILD_ENV (a JSON
// object of build-time variables, e.g. {"TAVRELIN_PAPER_URL": "..."}) for `vite build`.
function buildTimeEnv(): Record<string, string> {
  const raw = process.env.TAVRELIN_UI_BUILD_ENV;
  if (!raw) return {};
  const parsed: unknown = JSON.parse(raw);
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) {
    throw new Error("TAVRELIN_UI_BUILD_ENV must be a JSON object of texts");
  }
  return Object.fromEntries(Object.entries(parsed).filter(([, v]) => typeof v === "string"));
}

export default defineConfig({
  root: ".",
  base: "./",
  esbuild: { jsx: "automatic" },
  define: {
    __TAVRELIN_DEPLOYMENT__: JSON.stringify(process.env.TAVRELIN_UI_DEPLOYMENT ?? "production"),
    __TAVRELIN_ENDPOINT_OVERRIDES__: JSON.stringify(buildTimeEnv()),
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The page's security policy forbids data: URIs, so every asset stays a file of its own.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    target: "es2022",
    rollupOptions: {
      output: {
        // Small shared pieces go into a chunk that is loaded anyway instead of a fetch of their own.
        experimentalMinChunkSize: 8_000,
        // Chunks loaded only on demand, under names the bundle benchmark knows: a locale's catalogue and
        // the browser build's mock runtime.
        chunkFileNames(chunk) {
          const facade = chunk.facadeModuleId ?? "";
          const catalogue = /\/locales\/bundles\/([\w-]+)\.ts$/.exec(facade);
          if (catalogue) return `assets/catalog-${catalogue[1]}-[hash].js`;
          if (facade.endsWith("/runtime-client/mock/index.ts")) return "assets/mockRuntime-[hash].js";
          return "assets/[name]-[hash].js";
        },
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./test/setup.ts"],
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules", "dist", "e2e"],
    // A zone with daylight saving, and US English as the default number format, whatever the machine has.
    // Room for a loaded machine: a view test that renders a whole screen can take seconds there.
    testTimeout: 30_000,
    env: { TZ: "America/New_York", LC_ALL: "en_US.UTF-8", LANG: "en_US.UTF-8" },
  },
});
