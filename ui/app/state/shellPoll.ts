// The shell poll: one sequential run every 10 s (and after activations, onboarding and unlocks) that
// refreshes the frame's picture. A failing step changes nothing and the run goes on with the next one.

import { rekeyNoticeKey } from "../../kit/state/rekeyNotice";
import { discardLegacyBackupFlag, migrateLegacyBackupFlag } from "./legacyBackupFlag";
import type { ShellStore } from "../../kit/state/shellState";
import type { SidecarClient } from "../../runtime-client/sidecarClient";

export const shellPollIntervalMs = 10_000;

export type ShellPollClient = Pick<
  SidecarClient,
  | "getAgents"
  | "walletStatus"
  | "adoptLegacyBackupFlag"
  | "pendingApprovals"
  | "accountStatus"
  | "accountBalance"
  | "accountUsage"
  | "stopAutonomy"
>;

async function attempt<T>(call: () => Promise<T>): Promise<{ ok: true; value: T } | { ok: false }> {
  try {
    return { ok: true, value: await call() };
  } catch {
    return { ok: false };
  }
}

export async function loadVisibleAgents(client: Pick<ShellPollClient, "getAgents">, store: ShellStore): Promise<void> {
  const answer = await attempt(() => client.getAgents());
  if (!answer.ok || !Array.isArray(answer.value)) return;
  store.update({ agents: answer.value.filter((agent) => agent?.hidden !== true) });
}

async function readWallet(client: ShellPollClient, store: ShellStore): Promise<void> {
  const answer = await attempt(() => client.walletStatus());
  if (!answer.ok || !answer.value) return;
  const status = answer.value;
  const address = typeof status.tradingAddress === "string" ? status.tradingAddress : undefined;
  store.update((s) => ({
    walletLocked: status.hasWallet === true && status.unlocked !== true,
    avatarSeed: s.avatarSeed ?? address,
    walletAddress: address,
  }));
  if (status.hasWallet === true && status.backedUp !== true) {
    const adopted = await migrateLegacyBackupFlag(client);
    store.update({ seedBackup: !adopted });
  } else {
    discardLegacyBackupFlag();
    store.update({ seedBackup: false });
  }
}

export async function loadPendingApprovals(client: Pick<ShellPollClient, "pendingApprovals">, store: ShellStore): Promise<void> {
  const answer = await attempt(() => client.pendingApprovals());
  if (!answer.ok) return;
  store.update({ pendingApprovals: Array.isArray(answer.value) ? answer.value.length : 0 });
}

/** Stops every agent, and reads the status the screens show again, so they stop showing agents running. */
export type StopAll = () => Promise<unknown>;

/** Stops every agent on the second negative reading in a row, at most once per negative spell. */
async function creditGuard(stopAll: StopAll, store: ShellStore, balanceUusd: number): Promise<void> {
  if (balanceUusd >= 0) {
    store.update({ negativeBalanceStreak: 0, creditGuardArmed: true, creditGuardStopped: false });
    return;
  }
  store.update((s) => ({ negativeBalanceStreak: s.negativeBalanceStreak + 1 }));
  const { creditGuardArmed, negativeBalanceStreak } = store.get();
  if (!creditGuardArmed || negativeBalanceStreak < 2) return;
  store.update({ creditGuardArmed: false });
  const stopped = await attempt(stopAll);
  store.update(stopped.ok ? { creditGuardStopped: true } : { creditGuardArmed: true });
}

async function readAccount(client: ShellPollClient, store: ShellStore, stopAll: StopAll): Promise<void> {
  const answer = await attempt(() => client.accountStatus());
  if (!answer.ok || !answer.value) return;
  const status = answer.value;
  const accountAddress = typeof status.accountAddress === "string" ? status.accountAddress : undefined;
  store.update((s) => ({
    avatarSeed: accountAddress ?? s.avatarSeed,
    rekey:
      status.signedIn === true && status.rekeyError === "address_taken"
        ? { code: status.rekeyError, ...(accountAddress !== undefined ? { accountAddress } : {}) }
        : null,
  }));
  if (status.signedIn !== true) {
    store.update({
      signInNeeded: status.signInBlocked === "other-wallet" ? "other-wallet" : "plain",
      outOfCredit: false,
      creditUusd: null,
      credit: null,
    });
    return;
  }
  store.update({ signInNeeded: null });
  const balance = await attempt(() => client.accountBalance());
  if (!balance.ok || typeof balance.value?.balanceUusd !== "number") return;
  const balanceUusd = balance.value.balanceUusd;
  store.update({ outOfCredit: balanceUusd <= 0, creditUusd: balanceUusd });
  await creditGuard(stopAll, store, balanceUusd);
  const usage = await attempt(() => client.accountUsage());
  const spent = usage.ok ? usage.value?.totals?.costUusd : undefined;
  store.update({ credit: typeof spent === "number" ? { spentUusd: spent, balanceUusd } : null });
}

/** One run of the poll. `stopAll` is the credit guard's stop; without one it asks the runtime directly. */
export async function shellPoll(client: ShellPollClient, store: ShellStore, stopAll: StopAll = () => client.stopAutonomy()): Promise<void> {
  await loadVisibleAgents(client, store);
  await readWallet(client, store);
  await loadPendingApprovals(client, store);
  await readAccount(client, store, stopAll);
}

/** The rekey notice key of the current state, or null without a pending account switch. */
export function currentRekeyKey(state: { rekey: { code: string; accountAddress?: string } | null; walletAddress?: string }): string | null {
  if (!state.rekey) return null;
  return rekeyNoticeKey(state.rekey.code, state.rekey.accountAddress, state.walletAddress);
}
