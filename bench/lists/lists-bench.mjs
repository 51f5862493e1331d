// The 2,000-row chat list in Chromium: first paint, the longest task on the way there, and one key press
// in the rename field, each measured against a plain-DOM page of our own that holds the same rows.
//
// It builds the browser build with its development pages into a temporary folder (or takes one built
// already: LISTS_BENCH_DIST=folder), serves it on 127.0.0.1 and opens the seeded page with
// `?seed=lists&route=chats`. First paint is the end of the first frame that shows list rows, counted from
// navigation start, less the seeding (a development-page step the app never takes). Rounds alternate
// between the app and the plain page; medians are compared. Key presses are measured in a browser whose
// frames are not held to the display's 60 Hz, so that the row is what a key costs the page rather than the
// wait for the next frame (which alone can be up to a frame, 16.7 ms, on any page).
//
// Run through bench/suites/lists. Prints the benchmark table's rows on stdout; anything else goes to stderr.

import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, extname, join, normalize } from "node:path";
import { fileURLToPath } from "node:url";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
const ui = join(root, "ui");
const { chromium } = createRequire(join(ui, "package.json"))("playwright-core");

const rounds = Number(process.env.LISTS_BENCH_ROUNDS ?? 7);
const keyPresses = 24;
const rowCount = 2_000;
const viewport = { width: 1200, height: 780 };
const listLabel = "Chats";
const chromiumFlags = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

const log = (...parts) => console.error("[lists]", ...parts);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const row = (name, measured, target, met, note) => console.log(["bench", name, measured, target, met ? "met" : "missed", note].join("\t"));

function build() {
  if (process.env.LISTS_BENCH_DIST) return { dist: process.env.LISTS_BENCH_DIST, temporary: false };
  const dist = mkdtempSync(join(tmpdir(), "lists-bench-"));
  for (const args of [
    ["vite", "build", "--outDir", dist, "--emptyOutDir", "--logLevel", "warn"],
    ["vite", "build", "--config", "vite.dev-pages.config.ts", "--outDir", dist, "--logLevel", "warn"],
  ]) {
    log("npx", args.join(" "));
    const done = spawnSync("npx", args, { cwd: ui, stdio: ["ignore", "inherit", "inherit"] });
    if (done.status !== 0) throw new Error(`the browser build failed: npx ${args.join(" ")}`);
  }
  return { dist, temporary: true };
}

/** The plain page: the app's stylesheet and the same rows as markup, with one rename field in the first. */
function plainPage(dist) {
  const seeded = readFileSync(join(dist, "app", "dev", "seeded.html"), "utf8");
  const styles = [...seeded.matchAll(/<link rel="stylesheet"[^>]*href="([^"]+)"/g)].map((m) => `<link rel="stylesheet" href="${new URL(m[1], "http://x/app/dev/").pathname}">`);
  const targets = ["supervisor", "agent-paper", "agent-live"];
  const rows = [];
  for (let i = rowCount; i >= 1; i -= 1) {
    const target = targets[(i - 1) % targets.length];
    const title = `Thread ${i} about the June rate-cut market`;
    const main =
      i === rowCount
        ? `<div class="flex flex-1 items-center gap-2"><input value="${title}" aria-label="Thread title" class="min-w-0 flex-1 rounded-sm border border-line-strong bg-surface px-2 py-1 text-[13px] text-text"><button type="button" class="primary px-3 py-1 text-[12px]">Save</button></div>`
        : `<button type="button" class="flex min-w-0 flex-1 items-baseline gap-2 rounded-none border-0 bg-transparent p-0 text-left"><span class="truncate text-[13px] text-text">${title}</span>${target === "supervisor" ? "" : `<span class="shrink-0 font-mono text-[11px] text-muted">@${target}</span>`}<span class="ml-auto shrink-0 text-[12px] text-muted">just now</span></button><button type="button" aria-label="Thread options" class="h-7 w-7">⋯</button>`;
    rows.push(`<li class="flex flex-col"><div class="group flex items-center gap-3 rounded-md px-3 py-2"><span aria-hidden="true" class="h-2 w-2 shrink-0 rounded-full bg-muted"></span>${main}</div></li>`);
  }
  return `<!doctype html><html lang="en" data-theme="light"><head><meta charset="UTF-8">${styles.join("")}<title>plain list</title></head>
<body><main class="h-screen overflow-y-auto p-8"><section class="flex w-full flex-col gap-4"><ul class="flex flex-col gap-1" aria-label="${listLabel}">${rows.join("")}</ul></section></main></body></html>`;
}

// The floor of the key press measurement: a page that holds nothing but the rename field. What the browser
// spends there (the wait for the next frame, typing into a field) every page spends.
const fieldPage = `<!doctype html><html lang="en"><head><meta charset="UTF-8"><title>one field</title></head>
<body><input value="Thread ${rowCount} about the June rate-cut market" aria-label="Thread title"></body></html>`;

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png", ".svg": "image/svg+xml", ".woff2": "font/woff2" };

function serve(dist, plain) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    if (path === "/plain.html" || path === "/field.html") {
      response.writeHead(200, { "content-type": "text/html" }).end(path === "/plain.html" ? plain : fieldPage);
      return;
    }
    try {
      const body = readFileSync(join(dist, path));
      response.writeHead(200, { "content-type": types[extname(path)] ?? "application/octet-stream" }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// Runs in each page before its own scripts: long tasks, and the end of the first frame that shows rows
// (looked for only on a page that has them: the look asks for every frame until it finds them).
const probe = ({ label, rows }) => {
  const bench = { longTasks: [], paintAt: null, keys: [] };
  window.__bench = bench;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) bench.longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "longtask", buffered: true });
  const afterPaint = (then) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => then(performance.now());
    requestAnimationFrame(() => channel.port2.postMessage(null));
  };
  const look = () => {
    // Rows present at a frame's start are drawn by that frame; its end is just after it.
    if (document.querySelector(`ul[aria-label="${label}"] > li`)) {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => (bench.paintAt = performance.now());
      channel.port2.postMessage(null);
    } else requestAnimationFrame(look);
  };
  if (rows) requestAnimationFrame(look);
  window.addEventListener(
    "keydown",
    (event) => {
      const start = performance.now();
      afterPaint((end) => bench.keys.push(end - start));
      void event;
    },
    true,
  );
};

const launchChromium = (extraFlags = []) =>
  chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: [...chromiumFlags, ...extraFlags] });

// A fresh load of `url` with the probe in it; `rows` waits until the list's rows are drawn.
async function loadPage(browser, url, rows) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  await page.addInitScript(probe, { label: listLabel, rows });
  await page.goto(url);
  if (rows) await page.waitForFunction(() => window.__bench.paintAt !== null, null, { timeout: 60_000 });
  return { context, page };
}

async function firstPaint(browser, url) {
  const { context, page } = await loadPage(browser, url, true);
  // Tasks that end the load (the answers that fill the rest of the screen) count too.
  await page.waitForTimeout(500);
  const result = await page.evaluate(() => {
    const seed = performance.getEntriesByName("seed-start")[0];
    const seeded = performance.getEntriesByName("seed-end")[0];
    const seedMs = seed && seeded ? seeded.startTime - seed.startTime : 0;
    const seedEnd = seeded ? seeded.startTime : -1;
    // A task that ends before the seeding is over belongs to it, not to the list.
    const tasks = window.__bench.longTasks.filter((task) => task.start + task.duration > seedEnd);
    return {
      paint: window.__bench.paintAt - seedMs,
      // The app's own split: its scripts loaded and started, then from the end of seeding to the rows.
      scripts: seed ? seed.startTime : 0,
      // What the page ran before it started: every script fetched by then, as decoded bytes.
      scriptKb:
        performance
          .getEntriesByType("resource")
          .filter((entry) => entry.name.endsWith(".js") && (!seed || entry.responseEnd <= seed.startTime))
          .reduce((sum, entry) => sum + entry.decodedBodySize, 0) / 1024,
      mount: seeded ? window.__bench.paintAt - seeded.startTime : 0,
      longest: Math.max(0, ...tasks.map((task) => task.duration)),
    };
  });
  return { ...result, page, context };
}

// Key press times on a fresh load of `url` in `browser`; `rows` waits for the list to be up first.
async function keysOnLoad(browser, url, openField, rows) {
  const { context, page } = await loadPage(browser, url, rows);
  const keys = await keyTimes(page, openField);
  await context.close();
  return keys;
}

async function keyTimes(page, openField) {
  await openField(page);
  const field = page.getByRole("textbox", { name: "Thread title" });
  await field.focus();
  await page.evaluate(() => (window.__bench.keys = []));
  for (let i = 0; i < keyPresses; i += 1) {
    await page.keyboard.press(i % 2 ? "Backspace" : "x");
    await page.waitForFunction((n) => window.__bench.keys.length >= n, i + 1);
  }
  return page.evaluate(() => window.__bench.keys);
}

async function openAppRename(page) {
  const first = page.locator(`ul[aria-label="${listLabel}"] > li`).first();
  await first.hover();
  await first.getByRole("button", { name: "Thread options" }).click();
  await page.getByRole("menuitem", { name: "Rename" }).click();
}

async function main() {
  const { dist, temporary } = build();
  const server = await serve(dist, plainPage(dist));
  const base = `http://127.0.0.1:${server.address().port}`;
  const appUrl = `${base}/app/dev/seeded.html?seed=lists&route=chats`;
  const plainUrl = `${base}/plain.html`;
  const browser = await launchChromium();
  try {
    const app = { paint: [], longest: [], keys: [], scripts: [], mount: [], scriptKb: [] };
    const plain = { paint: [], longest: [], keys: [], scripts: [], mount: [], scriptKb: [] };
    for (let round = 0; round < rounds; round += 1) {
      for (const [side, url, openField] of [
        [app, appUrl, openAppRename],
        [plain, plainUrl, async () => undefined],
      ]) {
        const run = await firstPaint(browser, url);
        side.paint.push(run.paint);
        side.longest.push(run.longest);
        side.scripts.push(run.scripts);
        side.mount.push(run.mount);
        side.scriptKb.push(run.scriptKb);
        // Key presses at 60 Hz once the list is up, for the note: the first round only, they do not change
        // from load to load.
        if (round === 0) side.keys.push(...(await keyTimes(run.page, openField)));
        await run.context.close();
      }
      log(`round ${round + 1}: app ${app.paint.at(-1).toFixed(1)} ms, plain ${plain.paint.at(-1).toFixed(1)} ms, app's longest task ${app.longest.at(-1).toFixed(0)} ms`);
    }
    const fieldUrl = `${base}/field.html`;
    const fieldAt60 = await keysOnLoad(browser, fieldUrl, async () => undefined, false);
    // The same key presses with frames drawn as soon as they are due instead of at the display's pace.
    const unpaced = await launchChromium(["--disable-frame-rate-limit"]);
    let unpacedKeys;
    try {
      unpacedKeys = {
        app: await keysOnLoad(unpaced, appUrl, openAppRename, true),
        plain: await keysOnLoad(unpaced, plainUrl, async () => undefined, true),
        field: await keysOnLoad(unpaced, fieldUrl, async () => undefined, false),
      };
    } finally {
      await unpaced.close();
    }
    const ratio = median(app.paint) / median(plain.paint);
    const longest = Math.max(...app.longest);
    const key = median(unpacedKeys.app);
    const note = `median of ${rounds} interleaved loads at ${viewport.width}x${viewport.height}`;
    const split = `app ${median(app.paint).toFixed(0)} ms (scripts loaded and started ${median(app.scripts).toFixed(0)} ms, seeding's end to rows ${median(app.mount).toFixed(0)} ms), plain DOM ${median(plain.paint).toFixed(0)} ms`;
    // What dominates, from Chromium traces and CPU profiles of seeded loads: the scripts' part is fetching
    // (the module files wait for the browser's connections and reach the page after its first style frame;
    // serving over one HTTP/2 connection, or building the seeded page alone so its first load is fewer
    // files, changed nothing measurable), the background parse of the largest chunk and one evaluation
    // task of the modules (20-45 ms); after seeding, the main thread is busy without a gap: React's render
    // of the main layout in slices and its commit, the font warm-up's lookups (which in the desktop window
    // fill the wait for the runtime instead), the runtime's answers (the 2,000 threads copied over the
    // mock's wire) and the first style, layout and paint. The plain page runs no script at all, so the
    // ratio follows the machine's script speed.
    const profile = `profile: scripts part = fetch (module files queued on the browser's connections, handed to the page after its first style frame), compile and one evaluation task of ${median(app.scriptKb).toFixed(0)} KB of modules (20-45 ms); rows part, the main thread busy throughout = the main layout's render in slices and commit (about 100 ms on a slow machine), the font warm-up's lookups, the 2,000 threads' answer through the mock's copy, first style, layout and paint`;
    row(`lists first paint (${rowCount} threads)`, `${ratio.toFixed(2)}x plain`, "<= 1.10x", ratio <= 1.1, `${note}: ${split}${ratio <= 1.1 ? "" : `; ${profile}`}`);
    // The first screen's font faces are looked up while the splash is up (3-9 ms each, the page's first
    // lookup 13-38 ms, one task of its own); what is left of the main layout's first frame is its style,
    // layout and paint, then the render that mounts the rest of the window once the scroller is known.
    const layoutLine = "profile: the longest is the main layout's first frame (style, layout, paint of the first window) or the render after it (the window's remaining rows, the virtualizer's read of its scroller forcing their layout); the page's first font lookup is a task of its own";
    // The browser reports only tasks of 50 ms or more, so a worst of 0 means none reached 50 ms.
    row(`lists longest task to first paint`, longest > 0 ? `${longest.toFixed(0)} ms` : "none >= 50 ms", "<= 50 ms", longest <= 50, `worst of ${rounds} loads; plain DOM's worst ${Math.max(...plain.longest).toFixed(0)} ms${longest <= 50 ? "" : `; ${layoutLine}`}`);
    row(
      `lists key press in rename (${rowCount} threads)`,
      `${key.toFixed(1)} ms`,
      "<= 16 ms",
      key <= 16,
      `median of ${unpacedKeys.app.length} keys, key down to the end of the frame that shows it, frames unpaced; plain DOM ${median(unpacedKeys.plain).toFixed(1)} ms, a page of one text field ${median(unpacedKeys.field).toFixed(1)} ms; at the display's 60 Hz: app ${median(app.keys).toFixed(1)} ms, plain DOM ${median(plain.keys).toFixed(1)} ms, one text field ${median(fieldAt60).toFixed(1)} ms (the wait for the next frame is most of it)`,
    );
  } finally {
    await browser.close();
    server.close();
    if (temporary) rmSync(dist, { recursive: true, force: true });
  }
}

main().catch((error) => {
  log(error?.stack ?? String(error));
  row("lists", "-", "-", false, `suite failed: ${String(error?.message ?? error).split("\n")[0]}`);
  process.exit(1);
});
