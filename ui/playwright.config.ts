// End-to-end tests of the browser build (ui/dist) in Debian's Chromium. Nothing is built here and no
// browser is ever downloaded: `npm run test:e2e` builds dist/ (with the development pages) and runs these.
//
// One file: `npx playwright test e2e/kit.spec.ts`; one test: add `-g "part of its name"`.
// A failed test keeps its trace and a screenshot under test-results/artifacts/<test>/.

import { existsSync } from "node:fs";
import { availableParallelism } from "node:os";
import { defineConfig } from "@playwright/test";

const onCi = Boolean(process.env.CI);

if (!existsSync(new URL("./dist/index.html", import.meta.url))) {
  throw new Error("ui/dist is not built: run `npm run test:e2e`, or `npm run build && npm run build:dev-pages` first");
}

// The preview server takes any free port and prints it; Playwright hands the port to the workers in
// TAVRELIN_E2E_PORT, so two worktrees (or two runs) never meet on one port.
const port = process.env.TAVRELIN_E2E_PORT;

export default defineConfig({
  testDir: "e2e",
  testMatch: "**/*.spec.ts",
  outputDir: "test-results/artifacts",
  // Generous waits: the machine may be busy with builds, and a wait only runs long when a test fails.
  timeout: 120_000,
  expect: { timeout: 15_000 },
  fullyParallel: true,
  forbidOnly: onCi,
  retries: onCi ? 2 : 0,
  // The machine is shared with builds and other test suites: half the cores is plenty.
  workers: Math.max(1, Math.floor(availableParallelism() / 2)),
  // The list names each test.step with its time (the journeys are told in steps).
  reporter: [["list", { printSteps: true }], ["html", { open: "never", outputFolder: "test-results/report" }]],
  webServer: {
    command: "npx vite preview --host 127.0.0.1 --port 0 --strictPort",
    wait: { stdout: /Local:\s+http:\/\/127\.0\.0\.1:(?<tavrelin_e2e_port>\d+)/ },
    reuseExistingServer: false,
    timeout: 60_000,
  },
  use: {
    baseURL: port ? `http://127.0.0.1:${port}` : undefined,
    browserName: "chromium",
    headless: true,
    launchOptions: {
      executablePath: process.env.TAVRELIN_CHROMIUM ?? "/usr/bin/chromium",
      // Each browser gets a fresh profile of its own from Playwright (a new --user-data-dir).
      args: [
        "--headless",
        "--no-sandbox",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
      ],
    },
    viewport: { width: 1200, height: 780 },
    locale: "en-US",
    // A zone with daylight saving, so dates near a change are shown as a user there would see them.
    timezoneId: "America/New_York",
    actionTimeout: 15_000,
    trace: "retain-on-failure",
    screenshot: "only-on-failure",
  },
});
