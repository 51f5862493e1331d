// The unlock rows: every start of a user with a wallet, in the real window with the stand-in runtime.
//   restart to unlock dialog: exec of the app on a data folder that holds a locked wallet, to the unlock
//     dialog drawn with its field focused, against exec of a bare WebKitGTK window to its first frame of
//     the same build's files (the splash, over the browser build's mock).
//   Enter to unlocked: the dialog's form submitted with the passphrase, to the dashboard drawn without the
//     dialog and the locked banner, against the runtime's own answer to `wallet.unlock` through the bridge.
// Each round starts both windows afresh, in turns.
//
// node unlock-bench.mjs PROGRAM PAGE_BENCH UI_DIST — run on a display (bench/suites/unlock starts one).
// UNLOCK_BENCH_ROUNDS (default 10) sets the rounds.

import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { tree } from "../process-tree.mjs";
import { windowEnv } from "../window-env.mjs";

const [program, pageBench, uiDist] = process.argv.slice(2);
const rounds = Number(process.env.UNLOCK_BENCH_ROUNDS ?? 10);
// The passphrase the stand-in's "wallet" seed gives the wallet.
const passphrase = "seeded-passphrase";
// The pause before each key of the passphrase (UNLOCK_BENCH_TYPING_MS; 0 pastes it at once).
const typingMs = Number(process.env.UNLOCK_BENCH_TYPING_MS ?? 80);

// Shared by both page scripts: waits a frame at a time, and "drawn" is two frames after the DOM says so.
const pageHelpers = `
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  const drawn = async () => { await frame(); await frame(); };
  const until = async (what, test) => {
    for (let i = 0; i < 20000; i++) { if (test()) return; await frame(); }
    throw new Error('no ' + what);
  };
  const shown = (e) => !!e && e.getClientRects().length > 0;
  const dashboard = () => shown(document.querySelector('[data-screen="dashboard"]'));
  const say = (line) => console.log('unlock-bench-' + line);`;

// In the app: the first start only waits for the seeded dashboard; a restart times the dialog and Enter.
const appScript = `(async () => {${pageHelpers}
  try {
    const rpc = (method, params = null) => hostBridge.invoke('sidecar_rpc', {method, params});
    const field = () => document.querySelector('[role="dialog"] input[type="password"]');
    const status = await rpc('wallet.status');
    if (status.unlocked) {
      await until('the dashboard', dashboard);
      say('seeded');
      return;
    }
    const marks = {};
    await until('the unlock dialog', () => {
      if (!marks.splash && document.querySelector('.splash-welcome')) marks.splash = performance.now();
      if (!marks.dashboard && dashboard()) marks.dashboard = performance.now();
      return shown(field()) && document.activeElement === field() && !field().disabled;
    });
    say('note page start ' + JSON.stringify(performance.getEntriesByType('navigation')[0]?.toJSON?.() ?? {}).slice(0, 300) + ' splash ' + marks.splash?.toFixed(0) + ' dashboard ' + marks.dashboard?.toFixed(0) + ' dialog ' + performance.now().toFixed(0));
    await drawn();
    say('usable at=' + performance.now().toFixed(1));
    const input = field();
    // Typed a key at a time, at a brisk typist's pace.
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    const text = ${JSON.stringify(passphrase)};
    for (let i = 1; i <= text.length; i++) {
      await new Promise((r) => setTimeout(r, ${typingMs}));
      setValue.call(input, text.slice(0, i));
      input.dispatchEvent(new Event('input', {bubbles: true}));
    }
    await until('the unlock button', () => !input.form.querySelector('button[type="submit"]').disabled);
    await drawn();
    // When the dialog and the banner leave, for the note: what stands between the answer and the screen.
    const gone = {};
    const start = performance.now();
    const watch = new MutationObserver(() => {
      if (!gone.dialog && !document.querySelector('[role="dialog"]')) gone.dialog = performance.now() - start;
      if (!gone.banner && !document.querySelector('[data-banner="walletLocked"]')) gone.banner = performance.now() - start;
    });
    watch.observe(document.body, {childList: true, subtree: true});
    const frames = [];
    const tick = (now) => { frames.push(now - start); if (!done) requestAnimationFrame(tick); };
    let done = false;
    requestAnimationFrame(tick);
    // What Enter in the field does: the form's implicit submission.
    input.form.requestSubmit();
    await until('the unlocked dashboard', () => !document.querySelector('[role="dialog"]') &&
      !document.querySelector('[data-banner="walletLocked"]') && dashboard());
    await drawn();
    const unlocked = performance.now() - start;
    watch.disconnect();
    done = true;
    const gaps = frames.map((f, i) => i ? [frames[i-1], f - frames[i-1]] : [0, f]).filter(([, g]) => g > 25).map(([a, g]) => a.toFixed(0) + '+' + g.toFixed(0));
    say('note frames ' + frames.length + ' gaps ' + gaps.join(' '));
    // The runtime's own answer, through the same bridge, a few times: the median is the row's anchor.
    const answers = [];
    for (let i = 0; i < 3; i++) {
      await rpc('wallet.lock');
      const asked = performance.now();
      await rpc('wallet.unlock', {passphrase: ${JSON.stringify(passphrase)}, sessionTtlMs: null});
      answers.push(performance.now() - asked);
    }
    answers.sort((a, b) => a - b);
    say('unlocked ms=' + unlocked.toFixed(1) + ' runtime=' + answers[1].toFixed(1) +
      ' closed=' + (gone.dialog ?? -1).toFixed(1) + ' banner=' + (gone.banner ?? -1).toFixed(1));
  } catch (e) {
    say('failed ' + String((e && e.message) || e));
  }
})();`;

// In the bare window: the same build's page, to its first frame drawn (the splash, before any runtime
// answer).
const bareScript = `(async () => {${pageHelpers}
  try {
    await until('the first frame', () => (document.getElementById('root')?.childElementCount ?? 0) > 0);
    await drawn();
    say('painted at=' + performance.now().toFixed(1));
  } catch (e) {
    say('failed ' + String((e && e.message) || e));
  }
})();`;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Runs one window until its script says one of `lines` (or fails); answers the line and the ms from exec.
async function runWindow(command, args, home, extraEnv, lines) {
  const env = windowEnv(home, extraEnv);
  const started = process.hrtime.bigint();
  const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"], detached: true });
  let output = "";
  const seen = new Map();
  const result = await new Promise((resolve) => {
    const look = (chunk) => {
      for (const m of String(chunk).matchAll(/unlock-bench-note (.*)/g)) process.stderr.write(`unlock bench note: ${m[1]}\n`);
      output += chunk;
      for (const [, name, rest] of output.matchAll(/unlock-bench-(\w+)(.*)/g)) {
        if (name === "note") continue;
        if (!seen.has(name)) seen.set(name, { rest, ms: Number(process.hrtime.bigint() - started) / 1e6 });
        if (name === "failed" || lines.every((l) => seen.has(l))) resolve(seen);
      }
    };
    child.stdout.on("data", look);
    child.stderr.on("data", look);
    child.on("exit", () => resolve(seen));
    setTimeout(() => resolve(seen), 120_000).unref();
  });
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    // already gone
  }
  await new Promise((r) => (child.exitCode !== null || child.signalCode !== null ? r() : child.on("exit", r)));
  await sleep(500);
  for (const pid of tree(child.pid).slice(1)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // gone
    }
  }
  if (!lines.every((l) => result.has(l))) process.stderr.write(`unlock bench: ${command} did not finish:\n${output.slice(-2000)}\n`);
  return result;
}

const median = (values) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const number = (rest, key) => Number(new RegExp(`${key}=([0-9.]+)`).exec(rest ?? "")?.[1]);

const work = mkdtempSync(join(tmpdir(), "unlock-bench-"));
const appHome = join(work, "app");
const appScriptFile = join(work, "app.js");
const bareScriptFile = join(work, "bare.js");
writeFileSync(appScriptFile, appScript);
writeFileSync(bareScriptFile, bareScript);
execFileSync("mkdir", ["-p", appHome]);

// The wallet: the stand-in's "wallet" seed, made once; every later start finds it locked in the data folder.
const made = await runWindow(program, [], appHome, { TAVRELIN_STANDIN_SEED: "wallet", TAVRELIN_TEST_PAGE_SCRIPT: appScriptFile }, ["seeded"]);
if (!made.has("seeded")) {
  console.log(["bench", "unlock", "-", "-", "failed", "the seeded first start did not reach the dashboard"].join("\t"));
  process.exit(0);
}

const usable = [];
const painted = [];
const ratios = [];
const enter = [];
const runtime = [];
const overheads = [];
for (let r = 0; r < rounds; r++) {
  const bareHome = mkdtempSync(join(work, "bare-"));
  // The bare window draws as the host does where GL is drawn in software (no compositing): composited, its
  // first frame waits seconds for software GL, which the host does not start there.
  const runBare = () =>
    runWindow(pageBench, ["idle-bare", uiDist, "index.html", bareScriptFile], bareHome, { WEBKIT_DISABLE_COMPOSITING_MODE: "1" }, ["painted"]);
  const runApp = () => runWindow(program, [], appHome, { TAVRELIN_TEST_PAGE_SCRIPT: appScriptFile }, ["usable", "unlocked"]);
  // Turns, so that neither side always meets the warmer machine.
  let app, bare;
  if (r % 2 === 0) {
    app = await runApp();
    bare = await runBare();
  } else {
    bare = await runBare();
    app = await runApp();
  }
  rmSync(bareHome, { recursive: true, force: true });
  const appMs = app.get("usable")?.ms ?? NaN;
  const bareMs = bare.get("painted")?.ms ?? NaN;
  const enterMs = number(app.get("unlocked")?.rest, "ms");
  const runtimeMs = number(app.get("unlocked")?.rest, "runtime");
  usable.push(appMs);
  painted.push(bareMs);
  ratios.push(appMs / bareMs);
  enter.push(enterMs);
  runtime.push(runtimeMs);
  overheads.push(enterMs - runtimeMs);
  process.stderr.write(
    `unlock round ${r}: dialog usable ${appMs.toFixed(1)} ms (page at ${number(app.get("usable")?.rest, "at").toFixed(1)}), ` +
      `bare painted ${bareMs.toFixed(1)} ms (page at ${number(bare.get("painted")?.rest, "at")}); Enter to unlocked ${enterMs.toFixed(1)} ms (dialog gone at ${number(app.get("unlocked")?.rest, "closed")}, ` +
      `banner at ${number(app.get("unlocked")?.rest, "banner")}), runtime ${runtimeMs.toFixed(1)} ms\n`,
  );
}
rmSync(work, { recursive: true, force: true });

const fixed = (v, d = 1) => (Number.isFinite(v) ? v.toFixed(d) : "n/a");
const spread = (values) => {
  const ok = values.filter((v) => Number.isFinite(v));
  return ok.length ? `${fixed(Math.min(...ok), 2)}-${fixed(Math.max(...ok), 2)}` : "n/a";
};
// The app draws as the environment says: as a user runs it (the host's own choice) unless the tests' variable is set.
const drawing = process.env.WEBKIT_DISABLE_COMPOSITING_MODE ? "app drawn without compositing" : "app drawn as a user runs it";
const ratio = median(ratios);
console.log(
  [
    "bench",
    "restart to unlock dialog",
    `${fixed(ratio, 2)}x bare`,
    "<= 1.20x",
    ratio <= 1.2 ? "met" : "missed",
    `${drawing}; median of ${ratios.filter(Number.isFinite).length} rounds in turns (each ${spread(ratios)}x); exec to the dialog drawn with its field focused ` +
      `${fixed(median(usable))} ms, bare window's first frame (the splash) of the same build, without compositing, ${fixed(median(painted))} ms; ` +
      `beyond the anchor: the app's page starts within a few ms of the bare window's (where the host draws without GL it ` +
      `sets WebKit's own switch for it too, so WebKit prepares no GL before its processes start); in the page the dialog ` +
      `opens over the splash on the runtime's first wallet.status answer, and its first style pass then looks up its four ` +
      `font faces the splash does not use (through fontconfig, 12-15 ms each where most of the font stack is not ` +
      `installed); the main layout renders behind it; tried: the dialog opened on the start check's answer, over the ` +
      `splash, the desktop host without the canvas font warm-up, and WebKit's switch set by the host (all kept); the ` +
      `dialog's faces looked up in the page during the splash (no net gain: the time moved), the start check asked beside ` +
      `the first render with the dialog rendered at once, and the main layout's render held until the dialog was drawn ` +
      `(neither beyond the rounds' spread; all dropped)`,
  ].join("\t"),
);
const overhead = median(overheads);
console.log(
  [
    "bench",
    "Enter to unlocked",
    `runtime + ${fixed(overhead)} ms`,
    "<= runtime + 100 ms",
    overhead <= 100 ? "met" : "missed",
    `${drawing}; median of ${overheads.filter(Number.isFinite).length} restarts; the passphrase typed at ${typingMs} ms a key, then submit to the dashboard drawn without the dialog and the locked banner ` +
      `${fixed(median(enter))} ms, the runtime's own wallet.unlock through the bridge ${fixed(median(runtime))} ms; ` +
      `beyond the answer: one render of the frame (the screen itself is kept) and the window's repaint as the ` +
      `dialog leaves (without compositing WebKit draws no backdrop blur: the repaint is the whole window's software paint); ` +
      `tried: the unlocked frame shown on the answer itself, not after the shell poll's next calls (kept: it was runtime + 493 ms)`,
  ].join("\t"),
);
