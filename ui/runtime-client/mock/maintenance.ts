// Backups and the maintenance that waits for the runtime's next start: restore, factory reset and the
// cache clear. Inside the desktop stand-in they are queued and `runQueuedMaintenance` carries them out
// when it starts; a browser build has no files and no restart, so there backups are refused and a
// reset takes effect at once.

import {
  archiveExtension,
  openArchive,
  sealArchive,
  unsealArchive,
  type BackupManifest,
} from "./backupArchive";
import { refuse, type HandlerTable, type MockContext, type Params } from "./context";
import { officialSkills } from "./skills";
import { mockStateFromPlain, plainMockState } from "./snapshot";
import { createFreshMockState, type MockState } from "./state";
import { createWalletState } from "./wallet";

export type RestoreReport = {
  entries: number;
  keystoreKept: boolean;
  disabledScriptSources: string[];
  unrunnableAgents: { agentId: string; skill: string; reason: string }[];
  rejected: string[];
  warnings: string[];
};

export type MockMaintenanceState = {
  resetPending: boolean;
  /** A restore queued for the next start: the archive's manifest and its decrypted records. */
  restore?: { path: string; manifest: BackupManifest; records: Record<string, unknown> };
  report?: RestoreReport;
  lastBackup?: { at: number; path: string };
};

export function createMaintenanceState(): MockMaintenanceState {
  return { resetPending: false };
}

const backupNeedsDesktop = "backup and restore need the desktop app (no filesystem or restart in a browser)";
const restoreBlocked =
  "restore refused: this install holds records of its own — a restore replaces an install and never merges into one; erase it first (factory reset)";
const keystoreWarning =
  "the archive holds the wallet keystore: anyone with this file and its passphrase can move the wallet's funds";

/** What the install holds that a restore would replace. */
export function ownRecords(state: MockState) {
  const records: Array<Record<string, unknown>> = [];
  if (state.agents.agents.length > 0) records.push({ kind: "agents", count: state.agents.agents.length });
  if (state.chat.threads.some((t) => t.rows.length > 0)) records.push({ kind: "history" });
  if (state.agents.stopped.size > 0) records.push({ kind: "autonomyState", agents: state.agents.stopped.size });
  const judged = new Set(state.markets.judgments.map((j) => j.agentId));
  if (judged.size > 0) records.push({ kind: "judgments", agents: judged.size });
  return records;
}

/** The records a backup carries, with or without the history and the keystore. */
function backupRecords(state: MockState, includeHistory: boolean, includeKeystore: boolean) {
  const plain = plainMockState(state);
  const { maintenance: _maintenance, ...records } = plain;
  if (!includeHistory) {
    records.chat = { ...(records.chat as object), threads: [] };
    records.prompts = { approvals: [], questions: [], answered: [] };
  }
  if (!includeKeystore) records.wallet = createWalletState();
  else records.wallet = { ...(records.wallet as object), unlocked: false };
  return records;
}

function archiveName(now: number): string {
  const stamp = new Date(now).toISOString().replace(/[-:]/g, "").replace("T", "-").slice(0, 15);
  return `tavrelin-backup-${stamp}.${archiveExtension}`;
}

async function exportBackup(ctx: MockContext, params: Params) {
  const desktop = ctx.desktop ?? refuse(backupNeedsDesktop);
  const passphrase = params.passphrase;
  if (typeof passphrase !== "string" || Array.from(passphrase).length < 8) {
    refuse("backup passphrase must be at least 8 characters");
  }
  if (typeof params.directory !== "string" || params.directory === "") refuse("backup needs a directory");
  const includeHistory = params.includeHistory !== false;
  const includeKeystore = params.includeKeystore === true && ctx.state.wallet.hasWallet;
  const now = ctx.clock.now();
  const records = backupRecords(ctx.state, includeHistory, includeKeystore);
  const address = ctx.state.wallet.tradingAddress;
  const manifest: BackupManifest = {
    createdAt: now,
    appVersion: typeof params.appVersion === "string" ? params.appVersion : "unknown",
    ...(ctx.state.wallet.hasWallet && address ? { walletId: address.toLowerCase() } : {}),
    includesHistory: includeHistory,
    includesKeystore: includeKeystore,
    entries: Object.keys(records).filter((name) => includeKeystore || name !== "wallet"),
  };
  const bytes = await sealArchive(manifest, records, passphrase);
  const path = await desktop.writeFile(params.directory, archiveName(now), bytes);
  ctx.state.maintenance.lastBackup = { at: now, path };
  return { path, warnings: includeKeystore ? [keystoreWarning] : [] };
}

async function readArchive(ctx: MockContext, path: unknown) {
  const desktop = ctx.desktop ?? refuse(backupNeedsDesktop);
  if (typeof path !== "string" || path === "") refuse("backup needs the archive's path");
  return openArchive(await desktop.readFile(path));
}

async function queueRestore(ctx: MockContext, params: Params) {
  if (!ctx.desktop) refuse(backupNeedsDesktop);
  if (params.confirm !== "restore-backup") refuse("backup restore needs confirm");
  if (ownRecords(ctx.state).length > 0) refuse(restoreBlocked);
  const file = await readArchive(ctx, params.path);
  const records = await unsealArchive(file, params.passphrase);
  if (typeof records !== "object" || records === null || Array.isArray(records)) refuse("not a tavrelin backup archive");
  ctx.state.maintenance.restore = { path: String(params.path), manifest: file.manifest, records: records as Record<string, unknown> };
  return { restorePending: true };
}

function backupStatus(ctx: MockContext) {
  const m = ctx.state.maintenance;
  // Without the desktop nothing is ever queued, but what the install holds is still told.
  if (!ctx.desktop) return { ownRecords: ownRecords(ctx.state), restorePending: false, resetPending: false };
  return {
    ownRecords: ownRecords(ctx.state),
    ...(m.lastBackup ? { lastBackup: m.lastBackup } : {}),
    restorePending: m.restore !== undefined,
    resetPending: m.resetPending,
    ...(m.report ? { report: m.report } : {}),
  };
}

export function maintenanceHandlers(ctx: MockContext): HandlerTable {
  const m = () => ctx.state.maintenance;
  return {
    "wallet.factoryReset": (params) => {
      if (params?.confirm !== "factory-reset") refuse("factory reset needs confirm");
      if (ctx.desktop) m().resetPending = true;
      else ctx.state.wallet = createWalletState();
      return { resetPending: true };
    },
    "wallet.cancelFactoryReset": () => {
      m().resetPending = false;
      return { resetPending: false };
    },
    "wallet.backupExport": (params) => exportBackup(ctx, params),
    "wallet.backupInspect": async (params) => (await readArchive(ctx, params.path)).manifest,
    "wallet.backupRestore": (params) => queueRestore(ctx, params),
    "wallet.cancelBackupRestore": () => {
      delete m().restore;
      return { restorePending: false };
    },
    "wallet.backupStatus": () => backupStatus(ctx),
    "wallet.ackRestoreReport": () => {
      delete m().report;
      return { report: false };
    },
  };
}

/** A state with nothing of the user's: no wallet, agents, history, positions or orders. */
export function erasedInstall(now: number): MockState {
  return createFreshMockState(now);
}

function restoredInstall(current: MockState, restore: NonNullable<MockMaintenanceState["restore"]>, now: number) {
  const state = mockStateFromPlain(restore.records, now);
  const keystoreKept = !restore.manifest.includesKeystore && current.wallet.hasWallet;
  if (keystoreKept) state.wallet = { ...current.wallet, unlocked: false };
  const known = new Set(["default-prediction", ...[...officialSkills, ...state.skills.userSkills].map((s) => s.name)]);
  const unrunnableAgents = state.agents.agents
    .filter((a) => a.strategy && !known.has(a.strategy.skill))
    .map((a) => ({ agentId: a.agentId, skill: a.strategy!.skill, reason: "strategy skill not installed" }));
  state.maintenance = {
    resetPending: false,
    report: {
      entries: restore.manifest.entries.length,
      keystoreKept,
      disabledScriptSources: [],
      unrunnableAgents,
      rejected: [],
      warnings: [],
    },
  };
  return state;
}

/**
 * Carries out what was queued for this start: a reset, else a restore, and the cache clear. Answers the
 * state to serve and one line per step for the log. A restore that cannot be applied is dropped with a
 * warning in the report of a state otherwise left as it was.
 */
export function runQueuedMaintenance(state: MockState, now: number): { state: MockState; done: string[] } {
  const done: string[] = [];
  let next = state;
  if (state.maintenance.resetPending) {
    next = erasedInstall(now);
    done.push("factory reset carried out: no wallet, no agents");
  } else if (state.maintenance.restore) {
    const restore = state.maintenance.restore;
    try {
      next = restoredInstall(state, restore, now);
      done.push(`backup restored from ${restore.path} (${restore.manifest.entries.length} entries)`);
    } catch (error) {
      delete state.maintenance.restore;
      const why = error instanceof Error ? error.message : String(error);
      state.maintenance.report = {
        entries: 0,
        keystoreKept: state.wallet.hasWallet,
        disabledScriptSources: [],
        unrunnableAgents: [],
        rejected: [restore.path],
        warnings: [`the queued restore could not be applied: ${why}`],
      };
      done.push(`queued restore dropped: ${why}`);
    }
  }
  if (next.settings.clearPending) {
    next.settings.clearPending = false;
    done.push("cached data cleared");
  }
  return { state: next, done };
}
