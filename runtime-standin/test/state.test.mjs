// The stand-in keeps its state across restarts in its data folder, over a real socket and real processes.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, it } from "node:test";
import {
  createWallet,
  freshFolder,
  noWalletStatus,
  ok,
  openClient,
  refusal,
  startSidecar,
  stopSidecar,
  useBundle,
  withTimeout,
} from "../testlib/harness.mjs";

useBundle();

const passphrase = "correct horse battery";

/** The phrase the restarted stand-in shows again: what it sealed, opened with the passphrase. */
async function reopenedPhrase(sidecar) {
  const client = await openClient(sidecar.socketPath);
  try {
    return (await ok(client, "wallet.export", { passphrase })).mnemonic;
  } finally {
    client.close();
  }
}

/** Stops the stand-in and starts it again on the same socket and data folder. */
async function restart(sidecar) {
  assert.deepEqual(await stopSidecar(sidecar), { code: 0, signal: null });
  return startSidecar({ socketPath: sidecar.socketPath, dataDir: sidecar.dataDir });
}

describe("state across restarts", { timeout: 60_000 }, () => {
  it("brings back the wallet locked and the agent made before the restart", async () => {
    let sidecar = await startSidecar();
    try {
      let client = await openClient(sidecar.socketPath);
      const phrase = await createWallet(client, passphrase);
      const { tradingAddress } = await ok(client, "wallet.status");
      const agents = await ok(client, "config.getAgents");
      const added = await ok(client, "config.agentTemplate", { agentId: "agent-new", walletIndex: 7, venue: "paper" });
      await ok(client, "config.setAgents", { agents: [...agents, { ...added, name: "Made before restart" }] });
      client.close();

      sidecar = await restart(sidecar);
      client = await openClient(sidecar.socketPath);
      assert.deepEqual(await ok(client, "wallet.status"), {
        hasWallet: true,
        unlocked: false,
        backedUp: false,
        tradingAddress,
        warning: noWalletStatus.warning,
      });
      const after = await ok(client, "config.getAgents");
      assert.equal(after.find((a) => a.agentId === "agent-new")?.name, "Made before restart");
      assert.equal(await refusal(client, "wallet.unlock", { passphrase: "not the passphrase" }), "keystore decrypt failed — wrong passphrase?");
      assert.deepEqual(await ok(client, "wallet.unlock", { passphrase, sessionTtlMs: null }), { unlocked: true });
      client.close();

      // The file holds the passphrase's salted hash and the phrase sealed with it, never either in the clear.
      const text = readFileSync(join(sidecar.dataDir, "standin-state.json"), "utf8");
      assert.equal(text.includes(passphrase), false);
      assert.equal(text.includes(phrase), false);
      assert.deepEqual(await reopenedPhrase(sidecar), phrase);
      assert.equal(statSync(join(sidecar.dataDir, "standin-state.json")).mode & 0o777, 0o600);
      const log = readFileSync(join(sidecar.dataDir, "logs", "sidecar.log"), "utf8");
      assert.equal(log.includes(passphrase), false);
      const words = phrase.split(" ");
      for (let i = 1; i < words.length; i += 1) assert.equal(log.includes(`${words[i - 1]} ${words[i]}`), false, "the log holds the phrase");
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("answers the reads after a restart without writing the file it started from, and a change still writes it", async () => {
    let sidecar = await startSidecar({ seed: "wallet" });
    try {
      sidecar = await restart(sidecar);
      const file = join(sidecar.dataDir, "standin-state.json");
      const before = readFileSync(file, "utf8");
      const { ino } = statSync(file);
      let client = await openClient(sidecar.socketPath);
      assert.equal((await ok(client, "wallet.status")).unlocked, false);
      await ok(client, "config.getAgents");
      // Every write replaces the file (a new inode), so an untouched inode means nothing was written.
      assert.equal(statSync(file).ino, ino);
      assert.equal(readFileSync(file, "utf8"), before);
      // A kill after the reads still leaves the wallet and its agents for the next start.
      sidecar.child.kill("SIGKILL");
      await sidecar.exited;
      sidecar = await startSidecar({ socketPath: sidecar.socketPath, dataDir: sidecar.dataDir });
      client = await openClient(sidecar.socketPath);
      assert.equal((await ok(client, "wallet.status")).hasWallet, true);
      assert.equal((await ok(client, "config.getAgents")).length, 2);
      await ok(client, "wallet.unlock", { passphrase: "seeded-passphrase", sessionTtlMs: null });
      assert.notEqual(statSync(file).ino, ino);
      client.close();
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("has a queued reset on disk once it is answered, so a kill right after it loses nothing", async () => {
    let sidecar = await startSidecar();
    try {
      let client = await openClient(sidecar.socketPath);
      await createWallet(client, passphrase);
      await ok(client, "wallet.factoryReset", { confirm: "factory-reset" });
      sidecar.child.kill("SIGKILL");
      await sidecar.exited;
      sidecar = await startSidecar({ socketPath: sidecar.socketPath, dataDir: sidecar.dataDir });
      client = await openClient(sidecar.socketPath);
      assert.equal((await ok(client, "wallet.status")).hasWallet, false);
      client.close();
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("exports an archive, resets at the next start and restores the archive at the one after, with its report", async () => {
    // The wallet seed: a wallet (its passphrase the seeds' own) and two agents to carry over.
    let sidecar = await startSidecar({ seed: "wallet" });
    const passphrase = "seeded-passphrase";
    const folder = freshFolder("backups");
    try {
      let client = await openClient(sidecar.socketPath);
      const exported = await ok(client, "wallet.backupExport", {
        directory: folder,
        passphrase: "archive passphrase",
        includeHistory: true,
        includeKeystore: true,
        appVersion: "0.1.0",
      });
      assert.equal(dirname(exported.path), folder);
      assert.match(exported.path, /\.tvbackup$/);
      assert.equal(statSync(exported.path).mode & 0o777, 0o600);
      const manifest = await ok(client, "wallet.backupInspect", { path: exported.path });
      assert.equal(manifest.includesKeystore, true);
      assert.equal(manifest.appVersion, "0.1.0");
      assert.match(await refusal(client, "wallet.backupInspect", { path: join(folder, "missing.tvbackup") }), /^cannot read /);
      assert.deepEqual(await ok(client, "wallet.factoryReset", { confirm: "factory-reset" }), { resetPending: true });
      assert.equal((await ok(client, "wallet.backupStatus")).resetPending, true);
      client.close();

      sidecar = await restart(sidecar);
      client = await openClient(sidecar.socketPath);
      assert.deepEqual(await ok(client, "wallet.status"), noWalletStatus);
      assert.deepEqual(await ok(client, "config.getAgents"), []);
      assert.deepEqual((await ok(client, "wallet.backupStatus")).ownRecords, []);
      assert.equal(
        await refusal(client, "wallet.backupRestore", { path: exported.path, passphrase: "wrong one", confirm: "restore-backup" }),
        "backup decrypt failed — wrong passphrase?",
      );
      await ok(client, "wallet.backupRestore", { path: exported.path, passphrase: "archive passphrase", confirm: "restore-backup" });
      client.close();

      sidecar = await restart(sidecar);
      client = await openClient(sidecar.socketPath);
      const status = await ok(client, "wallet.backupStatus");
      assert.equal(status.restorePending, false);
      assert.equal(status.report.entries, manifest.entries.length);
      assert.equal((await ok(client, "config.getAgents")).length, 2);
      assert.deepEqual(await ok(client, "wallet.unlock", { passphrase, sessionTtlMs: null }), { unlocked: true });
      await ok(client, "wallet.ackRestoreReport");
      assert.equal("report" in (await ok(client, "wallet.backupStatus")), false);
      client.close();
      const log = readFileSync(join(sidecar.dataDir, "logs", "sidecar.log"), "utf8");
      assert.match(log, /factory reset carried out/);
      assert.match(log, /backup restored from /);
      assert.equal(log.includes("archive passphrase"), false);
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("has the maintenance of its start on disk once it listens, so a kill before any call never runs it twice", async () => {
    let sidecar = await startSidecar();
    try {
      let client = await openClient(sidecar.socketPath);
      await createWallet(client, passphrase);
      await ok(client, "wallet.factoryReset", { confirm: "factory-reset" });
      client.close();
      sidecar = await restart(sidecar);
      sidecar.child.kill("SIGKILL");
      await withTimeout(sidecar.exited, "the killed sidecar");

      sidecar = await startSidecar({ socketPath: sidecar.socketPath, dataDir: sidecar.dataDir });
      client = await openClient(sidecar.socketPath);
      assert.equal((await ok(client, "wallet.backupStatus")).resetPending, false);
      client.close();
      const log = readFileSync(join(sidecar.dataDir, "logs", "sidecar.log"), "utf8");
      assert.equal(log.match(/factory reset carried out/g)?.length, 1);
    } finally {
      await stopSidecar(sidecar);
    }
  });

  it("has a change on disk when its answer arrives, so a kill right after it loses nothing", async () => {
    // The host stops the runtime with SIGKILL: a reset queued just before must still run at the next start.
    let sidecar = await startSidecar();
    try {
      let client = await openClient(sidecar.socketPath);
      await createWallet(client, passphrase);
      await ok(client, "wallet.factoryReset", { confirm: "factory-reset" });
      sidecar.child.kill("SIGKILL");
      assert.deepEqual(await withTimeout(sidecar.exited, "the killed sidecar"), { code: null, signal: "SIGKILL" });
      client.close();

      sidecar = await startSidecar({ socketPath: sidecar.socketPath, dataDir: sidecar.dataDir });
      client = await openClient(sidecar.socketPath);
      assert.deepEqual(await ok(client, "wallet.status"), noWalletStatus);
      client.close();
    } finally {
      await stopSidecar(sidecar);
    }
  });

  const unusable = [
    ["text that is not JSON", (path) => writeFileSync(path, "{ not json")],
    ["JSON of something else", (path) => writeFileSync(path, JSON.stringify({ format: "other", version: 1 }))],
    ["a folder", (path) => mkdirSync(path)],
    ["a FIFO", (path) => assert.equal(spawnSync("mkfifo", [path]).status, 0)],
  ];
  for (const [what, make] of unusable) {
    it(`moves ${what} in the state file's place aside and serves a fresh install`, async () => {
      const data = join(freshFolder("corrupt"), "data");
      mkdirSync(data, { recursive: true });
      make(join(data, "standin-state.json"));
      const sidecar = await startSidecar({ dataDir: data });
      try {
        const client = await openClient(sidecar.socketPath);
        assert.deepEqual(await ok(client, "wallet.status"), noWalletStatus);
        client.close();
        const aside = readdirSync(data).filter((name) => /^standin-state\.json\.\d+\.corrupt$/.test(name));
        assert.equal(aside.length, 1);
        const log = readFileSync(join(data, "logs", "sidecar.log"), "utf8");
        assert.match(log, /state file unusable .*moved aside/);
        // The fresh install is saved in a new file of its own.
        assert.equal(statSync(join(data, "standin-state.json")).isFile(), true);
      } finally {
        await stopSidecar(sidecar);
      }
    });
  }
});
