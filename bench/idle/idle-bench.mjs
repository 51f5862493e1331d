// The idle rows: CPU time and wake-ups of a whole process tree at rest, per screen, for the app (host, its
// web and network processes, the stand-in runtime) beside a bare WebKitGTK window showing the same browser
// build over its mock, and a bare window on a static page. Each screen is measured with the window in
// front and then minimised (the display's fake window manager marks it hidden), both as the tests run the
// app (WEBKIT_DISABLE_COMPOSITING_MODE=1) and as a user runs it (no variable set).
//
// node idle-bench.mjs PROGRAM PAGE_BENCH UI_DIST — run on a display (bench/suites/idle starts one).
// IDLE_BENCH_SECONDS (default 60) is each measurement, IDLE_BENCH_SETTLE (default 15) the rest before it,
// IDLE_BENCH_SCREENS, IDLE_BENCH_DRAWING and IDLE_BENCH_SIDES pick screens, drawing modes and sides
// (comma-separated).

import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { tree } from "../process-tree.mjs";
import { windowEnv } from "../window-env.mjs";

const [program, pageBench, uiDist] = process.argv.slice(2);
const seconds = Number(process.env.IDLE_BENCH_SECONDS ?? 60);
const settle = Number(process.env.IDLE_BENCH_SETTLE ?? 15);
const pick = (name, all) => (process.env[name] ? process.env[name].split(",").filter((s) => all.includes(s)) : all);
const screens = pick("IDLE_BENCH_SCREENS", ["onboarding", "dashboard", "chat", "workspace"]);
const drawings = pick("IDLE_BENCH_DRAWING", ["tests", "user"]);
const sides = pick("IDLE_BENCH_SIDES", ["app", "bare", "static"]);
const ticksPerSecond = 100;
// IDLE_BENCH_THREADS=1 adds each row's busiest threads (by wake-ups) to its line on standard error.
const perThread = process.env.IDLE_BENCH_THREADS === "1";

// Targets with the window in front (CPU % of one core, wake-ups a second), and minimised.
const frontTargets = { onboarding: [1, 100], dashboard: [2, 100], chat: [1, 100], workspace: [2, 100] };
const hiddenTarget = [0.5, 20];

// The bare window's development page for each screen (the mock seeded as the app's runtime is made).
const barePages = {
  onboarding: "app/dev/seeded.html?seed=fresh",
  dashboard: "app/dev/seeded.html?seed=wallet",
  chat: "app/dev/seeded.html?seed=wallet",
  workspace: "app/dev/seeded.html?seed=wallet",
};

// The page script that brings either window to its screen and then says so on the console. In the app it
// first makes the wallet world of the development page's "wallet" seed through the runtime.
function driver(screen) {
  return `(async () => {
  const screen = ${JSON.stringify(screen)};
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = async (what, test) => {
    for (let i = 0; i < 1200; i++) { const v = test(); if (v) return v; await pause(100); }
    throw new Error('idle bench: no ' + what);
  };
  const shown = (e) => e && e.getClientRects().length > 0;
  const byText = (sel, text) => [...document.querySelectorAll(sel)].filter(shown).find((e) => e.textContent.trim() === text);
  try {
    if (typeof hostBridge !== 'undefined' && screen !== 'onboarding') {
      const rpc = (method, params = {}) => hostBridge.invoke('sidecar_rpc', {method, params});
      const status = await rpc('wallet.status');
      if (!status.hasWallet) {
        const passphrase = 'idle bench passphrase';
        // The runtime checks the recovery-phrase quiz: answer it from the phrase it showed.
        const begun = await rpc('wallet.beginCreate');
        const words = begun.mnemonic.split(' ');
        const answers = Object.fromEntries(begun.challenge.positions.map((p) => [String(p), words[p - 1]]));
        await rpc('wallet.complete', {answers, passphrase});
        await rpc('wallet.export', {passphrase});
        await rpc('account.login', null);
        const paper = await rpc('config.agentTemplate', {agentId: 'agent-paper', walletIndex: 0, venue: 'paper'});
        const live = await rpc('config.agentTemplate', {agentId: 'agent-live', walletIndex: 1, venue: 'polymarket'});
        await rpc('config.setAgents', {agents: [{...paper, name: 'Paper scout', enabled: true}, {...live, enabled: false}]});
        location.reload();
        return;
      }
    }
    if (screen === 'onboarding') await until('the onboarding', () => document.querySelector('[data-screen="onboarding"]'));
    else await until('the dashboard', () => document.querySelector('[data-screen="dashboard"]'));
    if (screen === 'chat') {
      (await until('the new-chat button', () => [...document.querySelectorAll('button')].find((b) => b.textContent.includes('New chat')))).click();
      const area = await until('the composer', () => document.querySelector('textarea'));
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, 'hello at rest');
      area.dispatchEvent(new Event('input', {bubbles: true}));
      area.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true, cancelable: true}));
      await until('the reply', () => document.body.innerText.includes('Mock reply to'));
      await until('the turn to end', () => !document.querySelector('button[aria-label="Stop"]'));
    }
    if (screen === 'workspace') {
      (await until('the agent in the sidebar', () => byText('nav button', 'Paper scout'))).click();
      await until('the workspace', () => document.querySelector('[data-screen="agent-workspace"]'));
    }
    // The page's own view of the window: a minimised window must read hidden here.
    document.addEventListener('visibilitychange', () => console.log('idle-bench-visibility ' + document.visibilityState));
    console.log('idle-bench-ready');
    // What still moves at rest, for the note of a missed row.
    setTimeout(() => {
      const moving = document.getAnimations().filter((a) => a.playState === 'running')
        .map((a) => (a.animationName || 'script') + '@' + String((a.effect && a.effect.target && a.effect.target.className && a.effect.target.className.baseVal !== undefined ? a.effect.target.className.baseVal : a.effect && a.effect.target && a.effect.target.className) || '').slice(0, 40));
      console.log('idle-bench-moving ' + JSON.stringify(moving));
    }, 3000);
  } catch (e) {
    console.log('idle-bench-failed ' + String((e && e.message) || e));
  }
})();`;
}

// CPU ticks (user + system) and context switches (each a wake-up or a preemption) per process of the tree.
function sample(root) {
  const out = new Map();
  for (const pid of tree(root)) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const ticks = Number(fields[11]) + Number(fields[12]);
      // Per thread, so that a thread ending between two samples takes nothing away.
      const switches = new Map();
      const threads = new Map();
      for (const task of readdirSync(`/proc/${pid}/task`)) {
        try {
          const status = readFileSync(`/proc/${pid}/task/${task}/status`, "utf8");
          let n = 0;
          for (const m of status.matchAll(/ctxt_switches:\s+(\d+)/g)) n += Number(m[1]);
          switches.set(task, n);
          if (perThread) threads.set(`${pid}/${task}`, { n, name: /Name:\s+(.*)/.exec(status)[1] });
        } catch {
          // ended meanwhile
        }
      }
      out.set(pid, { ticks, switches, threads, name: stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")) });
    } catch {
      // gone meanwhile
    }
  }
  return out;
}

// Answered runtime calls so far, by method, from the stand-in's own log under the run's home.
function runtimeCalls(home) {
  const counts = new Map();
  const walk = (dir) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.name === "sidecar.log" && dir.endsWith("logs")) {
        for (const m of readFileSync(path, "utf8").matchAll(/: (\S+) (?:ok|failed) \(/g)) counts.set(m[1], (counts.get(m[1]) ?? 0) + 1);
      }
    }
  };
  try {
    walk(home);
  } catch {
    // a folder went meanwhile
  }
  return counts;
}

async function measure(root, home) {
  const callsBefore = runtimeCalls(home);
  const before = sample(root);
  const start = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = sample(root);
  const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
  let ticks = 0;
  let switches = 0;
  const heaviest = [];
  for (const [pid, now] of after) {
    const then = before.get(pid) ?? { ticks: 0, switches: new Map() };
    let woke = 0;
    for (const [task, n] of now.switches) woke += n - (then.switches.get(task) ?? 0);
    ticks += now.ticks - then.ticks;
    switches += woke;
    heaviest.push([now.name, ((now.ticks - then.ticks) / ticksPerSecond / elapsed) * 100, woke / elapsed]);
  }
  heaviest.sort((a, b) => b[1] - a[1]);
  const wakers = [];
  for (const [pid, now] of after) {
    for (const [id, t] of now.threads) {
      const was = before.get(pid)?.threads.get(id)?.n ?? 0;
      wakers.push([`${now.name}:${t.name}`, (t.n - was) / elapsed]);
    }
  }
  wakers.sort((a, b) => b[1] - a[1]);
  const callsAfter = runtimeCalls(home);
  const perMethod = [];
  let calls = 0;
  for (const [method, n] of callsAfter) {
    const d = n - (callsBefore.get(method) ?? 0);
    if (d > 0) perMethod.push([method, d]);
    calls += d;
  }
  perMethod.sort((a, b) => b[1] - a[1]);
  return {
    callsPerMinute: (calls / elapsed) * 60,
    calls: perMethod.map(([m, n]) => `${m} ${((n / elapsed) * 60).toFixed(0)}`).join(", "),
    processes: heaviest.map(([n, c, w]) => `${n} ${c.toFixed(2)} %/${w.toFixed(0)}`).join(", "),
    cpu: (ticks / ticksPerSecond / elapsed) * 100,
    wakeups: switches / elapsed,
    threads: wakers.slice(0, 12).filter(([, w]) => w >= 0.5).map(([n, w]) => `${n} ${w.toFixed(1)}`).join(", "),
    top: heaviest.slice(0, 3).map(([n, c, w]) => `${n} ${c.toFixed(1)} %/${w.toFixed(0)}`).join(", "),
  };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function fakeWindowManager() {
  const info = execFileSync("xwininfo", ["-root"], { encoding: "utf8" });
  const root = /Window id: (0x[0-9a-f]+)/.exec(info)[1];
  execFileSync("xprop", ["-root", "-f", "_NET_SUPPORTING_WM_CHECK", "32x", "-set", "_NET_SUPPORTING_WM_CHECK", root]);
  execFileSync("xprop", ["-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED", "_NET_WM_STATE,_NET_WM_STATE_HIDDEN"]);
}

function minimise(title) {
  execFileSync("xprop", ["-name", title, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"]);
}

// Starts one side, waits for its ready line, then measures in front and minimised.
async function run(side, screen, drawing) {
  if (!sides.includes(side)) return null;
  const home = mkdtempSync(join(tmpdir(), "idle-bench-"));
  const script = join(home, "driver.js");
  writeFileSync(script, driver(screen));
  const env = windowEnv(home, { TAVRELIN_TEST_PAGE_SCRIPT: script });
  delete env.WEBKIT_DISABLE_COMPOSITING_MODE;
  if (drawing === "tests") env.WEBKIT_DISABLE_COMPOSITING_MODE = "1";
  const [command, args, title] =
    side === "app"
      ? [program, [], "Tavrelin"]
      : side === "bare"
        ? [pageBench, ["idle-bare", uiDist, barePages[screen], script], "idle bench bare"]
        : [pageBench, ["idle-static"], "idle bench bare"];
  const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"], detached: true });
  let output = "";
  const ready = new Promise((resolve) => {
    const look = (chunk) => {
      output += chunk;
      if (output.includes("idle-bench-ready")) resolve(true);
      if (output.includes("idle-bench-failed")) resolve(false);
    };
    child.stdout.on("data", look);
    child.stderr.on("data", look);
    child.on("exit", () => resolve(false));
    setTimeout(() => resolve(false), 180_000).unref();
  });
  let result = null;
  const began = Date.now();
  const isReady = await ready;
  process.stderr.write(`idle bench: ${side} ${screen ?? "static"} (${drawing}) ready after ${Date.now() - began} ms\n`);
  if (isReady) {
    await sleep(settle * 1000);
    const front = await measure(child.pid, home);
    minimise(title);
    await sleep(Math.min(settle, 5) * 1000);
    const hidden = await measure(child.pid, home);
    const moving = /idle-bench-moving (.*)/.exec(output);
    const visibility = [...output.matchAll(/idle-bench-visibility (\w+)/g)].map((m) => m[1]).join(",") || "never changed";
    result = { front, hidden, moving: moving ? moving[1] : "", visibility };
    // Every process and the runtime's calls, for finding what costs where a row misses.
    for (const [where, m] of [["in front", front], ["minimised", hidden]])
      process.stderr.write(
        `idle bench: ${side} ${screen ?? "static"} (${drawing}) ${where}: ${figure(m)}; ${m.processes}; ` +
          `runtime calls a minute ${m.callsPerMinute.toFixed(0)}${m.calls ? ` (${m.calls})` : ""}` +
          (where === "minimised" ? `; page visibility ${visibility}` : "") +
          (m.threads ? `; threads waking ${m.threads}` : "") + "\n",
      );
  } else {
    process.stderr.write(`idle bench: ${side} ${screen} did not get ready:\n${output.slice(-2000)}\n`);
  }
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    // already gone
  }
  await new Promise((r) => (child.exitCode !== null ? r() : child.on("exit", r)));
  await sleep(1500);
  for (const pid of tree(child.pid).slice(1)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // gone
    }
  }
  rmSync(home, { recursive: true, force: true });
  return result;
}

const figure = (m) => (m ? `${m.cpu.toFixed(2)} %, ${m.wakeups.toFixed(0)}/s` : "n/a");

// What a missed row has already had done to it, so its note says what was tried and not only what is left.
const tried =
  "tried: endless loops drawn without layout or paint and paused while hidden; a poll's equal answer skips " +
  "its render; no GL compositing where the GL renderer is a software one; each answer in its message's own " +
  "reply (two IPC messages a call instead of four); the host's WebKit on the system allocator (taken back: " +
  "glibc resets the environment after an early constructor)";

// Whether the page itself (as the bare window shows it) or what the app adds holds most of a missed row.
function dominates(app, bare) {
  if (!bare) return "dominates: unknown (no bare window figure)";
  const added = Math.max(0, app.cpu - bare.cpu);
  return bare.cpu >= added
    ? `dominates: the page's own drawing (the bare window on it ${bare.cpu.toFixed(2)} %; the app adds ${added.toFixed(2)} %)`
    : `dominates: what the app adds (${added.toFixed(2)} % over the bare window's ${bare.cpu.toFixed(2)} %)`;
}

function row(name, app, target, bare, statik, moving, visibility) {
  const met = app && app.cpu <= target[0] && app.wakeups <= target[1];
  const note =
    `${seconds} s at rest after ${settle} s; bare window same page ${figure(bare)}; bare static page ${figure(statik)}` +
    (app ? `; runtime calls a minute ${app.callsPerMinute.toFixed(0)}` : "") +
    (app && !met
      ? `; ${dominates(app, bare)}; heaviest: ${app.top}${moving ? `; animations running: ${moving}` : ""}` +
        (app.calls ? `; calls: ${app.calls}` : "") +
        (visibility ? `; page visibility: ${visibility}` : "") +
        `; ${tried}`
      : "");
  console.log(["bench", name, figure(app), `<= ${target[0]} %, <= ${target[1]}/s`, met ? "met" : "missed", note].join("\t"));
}

fakeWindowManager();
for (const drawing of drawings) {
  const statik = await run("static", null, drawing);
  for (const screen of screens) {
    const app = await run("app", screen, drawing);
    const bare = await run("bare", screen, drawing);
    const label = `idle ${screen} (${drawing === "tests" ? "as the tests run it" : "as a user runs it"})`;
    row(`${label}, in front`, app?.front, frontTargets[screen], bare?.front, statik?.front, app?.moving);
    row(`${label}, minimised`, app?.hidden, hiddenTarget, bare?.hidden, statik?.hidden, undefined, app?.visibility);
  }
}
