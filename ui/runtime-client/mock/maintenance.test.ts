import { afterEach, describe, expect, it, vi } from "vitest";
import type { MockDesktop } from "./context";
import { runQueuedMaintenance } from "./maintenance";
import { restoreMockState, snapshotMockState } from "./snapshot";
import { mockTradingAddress } from "./walletFixtures";
import { createTestWallet, startTestRuntime, type TestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

/** Files in memory, as the stand-in's desktop would keep them on disk. */
function memoryDesktop(): MockDesktop & { files: Map<string, Uint8Array> } {
  const files = new Map<string, Uint8Array>();
  return {
    files,
    writeFile: async (directory, name, bytes) => {
      const path = `${directory}/${name}`;
      files.set(path, bytes);
      return path;
    },
    readFile: async (path) => files.get(path) ?? Promise.reject(new Error(`ENOENT: ${path}`)),
  };
}

const archivePass = "archive passphrase";

/** Stops the runtime as the stand-in would and starts it again on its saved state, maintenance run. */
function restart(rt: TestRuntime, desktop: MockDesktop) {
  const saved = restoreMockState(snapshotMockState(rt.state), Date.now());
  const { state, done } = runQueuedMaintenance(saved, Date.now());
  return { rt: startTestRuntime({ desktop, state, now: false }), done };
}

describe("backup and queued maintenance", () => {
  it("exports, inspects, resets at the next start and restores at the one after, with a report", async () => {
    const desktop = memoryDesktop();
    let rt = startTestRuntime({ desktop });
    await createTestWallet(rt, "wallet passphrase");
    const { path, warnings } = await rt.ask("wallet.backupExport", {
      directory: "/backups",
      passphrase: archivePass,
      includeHistory: true,
      includeKeystore: true,
      appVersion: "1.4.0",
    });
    expect(path).toMatch(/^\/backups\/tavrelin-backup-\d{8}-\d{6}\.tvbackup$/);
    expect(warnings).toHaveLength(1);
    const text = new TextDecoder().decode(desktop.files.get(path));
    expect(text).not.toContain("wallet passphrase");
    expect(text).not.toContain("agent-macro");

    const manifest = await rt.ask("wallet.backupInspect", { path });
    expect(manifest).toMatchObject({ appVersion: "1.4.0", includesHistory: true, includesKeystore: true });
    expect(manifest.walletId).toBe(mockTradingAddress.toLowerCase());
    const status = await rt.ask("wallet.backupStatus");
    expect(status).toMatchObject({ restorePending: false, resetPending: false, lastBackup: { path } });
    expect(status.ownRecords).toContainEqual({ kind: "agents", count: 6 });
    expect(await rt.refusal("wallet.backupRestore", { path, passphrase: archivePass, confirm: "restore-backup" })).toMatch(
      /^restore refused: this install holds records of its own/,
    );

    // The reset waits for the restart; until then nothing is gone, and cancel takes it back.
    expect(await rt.ask("wallet.factoryReset", { confirm: "factory-reset" })).toEqual({ resetPending: true });
    expect(await rt.ask("wallet.status")).toMatchObject({ hasWallet: true });
    await rt.ask("wallet.cancelFactoryReset");
    expect((await rt.ask("wallet.backupStatus")).resetPending).toBe(false);
    await rt.ask("wallet.factoryReset", { confirm: "factory-reset" });
    ({ rt } = restart(rt, desktop));
    expect(await rt.ask("wallet.status")).toEqual({ hasWallet: false, unlocked: false, backedUp: false });
    expect(await rt.ask("config.getAgents")).toEqual([]);
    expect((await rt.ask("wallet.backupStatus")).ownRecords).toEqual([]);

    expect(await rt.refusal("wallet.backupRestore", { path, passphrase: "not it at all", confirm: "restore-backup" })).toBe(
      "backup decrypt failed — wrong passphrase?",
    );
    expect(await rt.ask("wallet.backupRestore", { path, passphrase: archivePass, confirm: "restore-backup" })).toEqual({
      restorePending: true,
    });
    let restarted = restart(rt, desktop);
    rt = restarted.rt;
    expect(restarted.done).toEqual([expect.stringMatching(/^backup restored from \/backups\//)]);
    expect(await rt.ask("wallet.status")).toMatchObject({ hasWallet: true, unlocked: false });
    expect(await rt.ask("wallet.unlock", { passphrase: "wallet passphrase" })).toEqual({ unlocked: true });
    expect(await rt.ask("config.getAgents")).toHaveLength(6);
    const report = (await rt.ask("wallet.backupStatus")).report;
    expect(report).toMatchObject({ entries: manifest.entries.length, keystoreKept: false, rejected: [] });
    expect(await rt.ask("wallet.ackRestoreReport")).toEqual({ report: false });
    restarted = restart(rt, desktop);
    expect(await restarted.rt.ask("wallet.backupStatus")).not.toHaveProperty("report");
  });

  it("refuses an archive whose manifest was edited, and one that is no archive", async () => {
    const desktop = memoryDesktop();
    const rt = startTestRuntime({ desktop });
    const { path } = await rt.ask("wallet.backupExport", { directory: "/b", passphrase: archivePass, includeKeystore: false });
    const file = JSON.parse(new TextDecoder().decode(desktop.files.get(path)));
    file.manifest.includesKeystore = true;
    desktop.files.set("/b/edited.tvbackup", new TextEncoder().encode(JSON.stringify(file)));
    desktop.files.set("/b/notes.txt", new TextEncoder().encode("hello"));
    await rt.ask("wallet.factoryReset", { confirm: "factory-reset" });
    const fresh = restart(rt, desktop).rt;
    const restore = (p: string) => fresh.refusal("wallet.backupRestore", { path: p, passphrase: archivePass, confirm: "restore-backup" });
    expect(await restore("/b/edited.tvbackup")).toBe("backup decrypt failed — wrong passphrase?");
    expect(await restore("/b/notes.txt")).toBe("not a tavrelin backup archive");
    expect(await fresh.refusal("wallet.backupInspect", { path: "/b/notes.txt" })).toBe("not a tavrelin backup archive");
    expect(await fresh.refusal("wallet.backupRestore", { path, passphrase: archivePass, confirm: "yes" })).toBe(
      "backup restore needs confirm",
    );
  });

  it("takes a queued restore back on cancel, and clears the cache at the next start", async () => {
    const desktop = memoryDesktop();
    let rt = startTestRuntime({ desktop });
    const { path } = await rt.ask("wallet.backupExport", { directory: "/b", passphrase: archivePass });
    await rt.ask("wallet.factoryReset", { confirm: "factory-reset" });
    ({ rt } = restart(rt, desktop));
    await rt.ask("wallet.backupRestore", { path, passphrase: archivePass, confirm: "restore-backup" });
    expect((await rt.ask("wallet.backupStatus")).restorePending).toBe(true);
    expect(await rt.ask("wallet.cancelBackupRestore")).toEqual({ restorePending: false });
    await rt.ask("maintenance.clearCache");
    const { rt: next, done } = restart(rt, desktop);
    expect(done).toEqual(["cached data cleared"]);
    expect(await next.ask("config.getAgents")).toEqual([]);
    expect(await next.ask("maintenance.cacheStatus")).toEqual({ clearPending: false });
  });
});
