// Shared by the stand-in's tests: the bundle built as it ships, started as its own process in a fresh
// folder, and a pipe client over the real Unix socket.

import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before } from "node:test";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const standinRoot = resolve(here, "..");
export const waitMs = 5000;

export let workDir;
export let bundle;

/** Builds the bundle once for the test file that calls this, and removes its folder afterwards. */
export function useBundle() {
  before(() => {
    workDir = mkdtempSync(join(tmpdir(), "tavrelin-standin-"));
    bundle = join(workDir, "sidecar.mjs");
    const built = spawnSync(process.execPath, [join(standinRoot, "build.mjs"), bundle], { encoding: "utf8" });
    assert.equal(built.status, 0, built.stderr);
  });
  after(() => {
    rmSync(workDir, { recursive: true, force: true });
  });
}

export async function waitFor(what, check) {
  const deadline = Date.now() + waitMs;
  for (;;) {
    const value = check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 20));
  }
}

let runCount = 0;

/** A fresh folder of its own for one test. */
export function freshFolder(name) {
  runCount += 1;
  const folder = join(workDir, `${name}-${runCount}`);
  mkdirSync(folder, { recursive: true });
  return folder;
}

/** Starts the bundle in a fresh folder and waits until it has written its pid file. */
export async function startSidecar({ token, socketPath, dataDir, seed } = {}) {
  runCount += 1;
  const folder = join(workDir, `run-${runCount}`);
  const sock = socketPath ?? join(folder, "s.sock");
  const data = dataDir ?? join(folder, "data");
  const env = { ...process.env, TAVRELIN_SOCKET: sock, TAVRELIN_DATA_DIR: data };
  delete env.TAVRELIN_TOKEN;
  delete env.TAVRELIN_STANDIN_SEED;
  if (token) env.TAVRELIN_TOKEN = token;
  if (seed) env.TAVRELIN_STANDIN_SEED = seed;
  mkdirSync(folder, { recursive: true });
  const child = spawn(process.execPath, [bundle], { env, stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (d) => (stderr += d));
  const exited = new Promise((r) => child.once("exit", (code, signal) => r({ code, signal })));
  const pidPath = join(data, "sidecar.pid");
  await waitFor("the pid file", () => {
    if (child.exitCode !== null) throw new Error(`sidecar exited early: ${stderr}`);
    if (!existsSync(pidPath)) return undefined;
    try {
      return JSON.parse(readFileSync(pidPath, "utf8")).pid === child.pid;
    } catch {
      return undefined;
    }
  });
  return { child, exited, socketPath: sock, dataDir: data, pidPath, stderr: () => stderr };
}

export async function stopSidecar(sidecar) {
  if (sidecar.child.exitCode === null && sidecar.child.signalCode === null) sidecar.child.kill("SIGTERM");
  return withTimeout(sidecar.exited, "the sidecar to exit");
}

export function withTimeout(promise, what) {
  let timer;
  return Promise.race([
    promise.finally(() => clearTimeout(timer)),
    new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), waitMs);
    }),
  ]);
}

/** A pipe client: sends request lines, matches replies by id and collects notifications. */
export async function openClient(socketPath) {
  const socket = connect(socketPath);
  await withTimeout(new Promise((r, j) => socket.once("connect", r).once("error", j)), "connect");
  socket.setEncoding("utf8");
  const waiting = new Map();
  const events = [];
  const replies = [];
  // How many notifications had been read when each reply was read, by request id.
  const eventsAtReply = new Map();
  let buffer = "";
  let closed = false;
  const closedPromise = new Promise((r) => socket.once("close", () => ((closed = true), r())));
  socket.on("data", (chunk) => {
    buffer += chunk;
    let end;
    while ((end = buffer.indexOf("\n")) >= 0) {
      const message = JSON.parse(buffer.slice(0, end));
      buffer = buffer.slice(end + 1);
      if (message.kind === "event") events.push(message.event);
      else if (message.kind === "res") {
        replies.push(message);
        eventsAtReply.set(message.id, events.length);
        waiting.get(message.id)?.(message);
      }
    }
  });
  let nextId = 0;
  return {
    events,
    replies,
    eventsAtReply,
    isClosed: () => closed,
    closed: () => withTimeout(closedPromise, "the connection to close"),
    writeRaw: (text) => socket.write(text),
    request(method, params = null) {
      const id = `req-${++nextId}`;
      const reply = new Promise((r) => waiting.set(id, r));
      socket.write(`${JSON.stringify({ id, kind: "req", method, params })}\n`);
      return withTimeout(reply, `the reply to ${method}`);
    },
    close: () => socket.destroy(),
  };
}


/** What `wallet.status` answers without a wallet: the stand-in says its wallets hold no real funds. */
export const noWalletStatus = {
  hasWallet: false,
  unlocked: false,
  backedUp: false,
  warning: "development stand-in: this wallet and its balances are simulated and hold no real funds — never send real funds to its addresses",
};

/** One request that must succeed; answers its result. */
export async function ok(client, method, params = null) {
  const reply = await client.request(method, params);
  assert.equal(reply.ok, true, `${method}: ${JSON.stringify(reply.error)}`);
  return reply.result;
}

/** One request that must be refused; answers the refusal's text. */
export async function refusal(client, method, params = null) {
  const reply = await client.request(method, params);
  assert.equal(reply.ok, false, `${method} was expected to be refused`);
  return reply.error.message;
}

/** Creates the wallet as the onboarding does, typing back the challenged words; answers the phrase. */
export async function createWallet(client, passphrase) {
  const { mnemonic, challenge } = await ok(client, "wallet.beginCreate");
  const words = mnemonic.split(" ");
  const answers = Object.fromEntries(challenge.positions.map((p) => [String(p), words[p - 1]]));
  await ok(client, "wallet.complete", { answers, passphrase });
  return mnemonic;
}
