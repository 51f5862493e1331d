// The shell's own picture of the system, kept for the frame around the screens. Only the dismissed
// rekey key is stored; everything else lives in page memory.

import type { SidecarExit } from "../../runtime-client/lifecycle";
import type { AgentConfig } from "../../runtime-client/types";
import { createListenerSet } from "..";
import { sameAnswer } from "../sameAnswer";
import { readStorage, storageKeys } from "../storage";

export type CreditSnapshot = { spentUusd: number; balanceUusd: number };
export type SignInNeeded = "other-wallet" | "plain";
export type RekeyNotice = { code: string; accountAddress?: string };
export type RuntimeRestartFailure = { kind: "browserRestart" } | { kind: "relayed"; message: string };
export type StartFailure = { agentId: string; reason: string };

export type ShellState = {
  agents: AgentConfig[];
  agentsBusy: boolean;
  pendingApprovals: number;
  walletLocked: boolean;
  seedBackup: boolean;
  walletAddress?: string;
  avatarSeed?: string;
  signInNeeded: SignInNeeded | null;
  signInDismissed: boolean;
  rekey: RekeyNotice | null;
  rekeyDismissedKey: string | null;
  rekeySwitchBusy: boolean;
  rekeySwitchError: string | null;
  outOfCredit: boolean;
  creditUusd: number | null;
  credit: CreditSnapshot | null;
  negativeBalanceStreak: number;
  creditGuardArmed: boolean;
  creditGuardStopped: boolean;
  sidecarExit: SidecarExit | null;
  runtimeRestarting: boolean;
  runtimeRestartFailure: RuntimeRestartFailure | null;
  startFailure: StartFailure | null;
  updateDismissed: boolean;
  pendingInstallRef?: string;
  pendingChatTarget?: string;
  paletteOpen: boolean;
  unlockOpen: boolean;
  profileOpen: boolean;
  unlockAutoOpened: boolean;
  confirmStopOpen: boolean;
  stopBusy: boolean;
  stopError: string | null;
  confirmResumeOpen: boolean;
  resumeBusy: boolean;
  resumeError: string | null;
  protectionResumeBusy: boolean;
  protectionResumeError: string | null;
  capLifted: boolean;
};

export function initialShellState(): ShellState {
  return {
    agents: [],
    agentsBusy: false,
    pendingApprovals: 0,
    walletLocked: false,
    seedBackup: false,
    signInNeeded: null,
    signInDismissed: false,
    rekey: null,
    rekeyDismissedKey: readStorage(storageKeys.shellRekeyDismissed),
    rekeySwitchBusy: false,
    rekeySwitchError: null,
    outOfCredit: false,
    creditUusd: null,
    credit: null,
    negativeBalanceStreak: 0,
    creditGuardArmed: true,
    creditGuardStopped: false,
    sidecarExit: null,
    runtimeRestarting: false,
    runtimeRestartFailure: null,
    startFailure: null,
    updateDismissed: false,
    paletteOpen: false,
    unlockOpen: false,
    profileOpen: false,
    unlockAutoOpened: false,
    confirmStopOpen: false,
    stopBusy: false,
    stopError: null,
    confirmResumeOpen: false,
    resumeBusy: false,
    resumeError: null,
    protectionResumeBusy: false,
    protectionResumeError: null,
    capLifted: false,
  };
}

export type ShellPatch = Partial<ShellState> | ((state: ShellState) => Partial<ShellState>);

/** A small external store, so the poll and the actions can read the latest state between awaits. */
export type ShellStore = {
  get(): ShellState;
  update(patch: ShellPatch): void;
  subscribe(listener: () => void): () => void;
};

/**
 * The unlock dialog opens by itself once per locked spell: when the lock is first seen, and again only
 * after the wallet was seen unlocked in between.
 */
function withUnlockRule(before: ShellState, after: ShellState): ShellState {
  if (after.walletLocked === before.walletLocked) return after;
  if (!after.walletLocked) return after.unlockAutoOpened ? { ...after, unlockAutoOpened: false } : after;
  if (after.unlockAutoOpened) return after;
  return { ...after, unlockAutoOpened: true, unlockOpen: true };
}

export function createShellStore(initial: ShellState = initialShellState()): ShellStore {
  let state = initial;
  const listeners = createListenerSet();
  return {
    get: () => state,
    update(patch) {
      const changes = typeof patch === "function" ? patch(state) : patch;
      // A poll mostly reads back what is shown: that neither replaces the state nor wakes a screen.
      const keys = Object.keys(changes) as (keyof ShellState)[];
      if (keys.every((key) => sameAnswer(state[key], changes[key]))) return;
      const next = withUnlockRule(state, { ...state, ...changes });
      state = next;
      listeners.notify();
    },
    subscribe: (listener) => listeners.add(listener),
  };
}
