// End-to-end runner: serves the built browser UI (ui/dist) on 127.0.0.1, starts Debian's Chromium headless
// through playwright-core and runs every `e2e/*.e2e.mjs`. It builds nothing itself.
//
// A spec file exports `tests`: a list of { name, run(ctx) }, where ctx has `page` (a fresh page in a fresh
// browser profile), `baseUrl`, `screenshot(name)` (a PNG under ui/test-results/) and `expect(cond, text)`.

import { createServer } from "node:http";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const uiDir = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const distDir = join(uiDir, "dist");
const e2eDir = join(uiDir, "e2e");
const resultsDir = join(uiDir, "test-results");
const chromiumPath = process.env.TAVRELIN_CHROMIUM ?? "/usr/bin/chromium";
const testTimeoutMs = 60_000;
const chromiumFlags = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

const mimeTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".jpg": "image/jpeg",
  ".webp": "image/webp",
  ".woff2": "font/woff2",
  ".ico": "image/x-icon",
};

function serveDist() {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? "/", "http://127.0.0.1").pathname);
    const file = normalize(join(distDir, path === "/" ? "index.html" : path));
    // Only files under dist/ are served.
    if (file !== distDir && !file.startsWith(distDir + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      res.writeHead(200, { "content-type": mimeTypes[extname(file)] ?? "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end("not found");
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolvePromise(server));
  });
}

function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} timed out after ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function expect(condition, text) {
  if (!condition) throw new Error(`expectation failed: ${text}`);
}

async function runTest(spec, test, baseUrl) {
  const profile = mkdtempSync(join(tmpdir(), "tavrelin-e2e-"));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      args: chromiumFlags,
      viewport: { width: 1200, height: 780 },
      locale: "en-US",
      timezoneId: "America/New_York",
    });
    const page = context.pages()[0] ?? (await context.newPage());
    page.setDefaultTimeout(10_000);
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(String(error)));
    const screenshot = async (name) => {
      mkdirSync(resultsDir, { recursive: true });
      const path = join(resultsDir, `${name}.png`);
      await page.screenshot({ path, fullPage: true });
      return path;
    };
    await withTimeout(test.run({ page, baseUrl, screenshot, expect }), testTimeoutMs, `${spec} › ${test.name}`);
    expect(pageErrors.length === 0, `no uncaught page errors, got: ${pageErrors.join("; ")}`);
  } finally {
    await context?.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }
}

async function main() {
  try {
    statSync(join(distDir, "index.html"));
  } catch {
    console.error("e2e: ui/dist is not built; run `npm run build` and `npm run build:dev-pages` (the kit page) first, or `npm run test:e2e`");
    process.exit(2);
  }
  const only = process.argv.slice(2);
  const specs = readdirSync(e2eDir)
    .filter((name) => name.endsWith(".e2e.mjs"))
    .filter((name) => only.length === 0 || only.some((o) => name.includes(o)))
    .sort();
  const server = await serveDist();
  const { port } = server.address();
  const baseUrl = `http://127.0.0.1:${port}`;
  let passed = 0;
  let failed = 0;
  try {
    for (const spec of specs) {
      const mod = await import(pathToFileURL(join(e2eDir, spec)).href);
      for (const test of mod.tests ?? []) {
        const started = Date.now();
        try {
          await runTest(spec, test, baseUrl);
          passed++;
          console.log(`ok   ${spec} › ${test.name} (${Date.now() - started} ms)`);
        } catch (error) {
          failed++;
          console.log(`FAIL ${spec} › ${test.name}\n     ${error?.stack ?? error}`);
        }
      }
    }
  } finally {
    server.close();
  }
  console.log(`e2e: ${passed} passed, ${failed} failed`);
  process.exit(failed > 0 || passed === 0 ? 1 : 0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
