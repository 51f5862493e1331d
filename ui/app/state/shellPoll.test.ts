import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useAutonomyControl } from "../../kit/hooks/useAutonomyControl";
import { createShellStore, type ShellStore } from "../../kit/state/shellState";
import { shellPoll, type ShellPollClient } from "./shellPoll";

type Answers = Record<string, unknown>;

// A client answering from a table; a value that is an Error is thrown. Records every call in order.
function fakeClient(answers: Answers) {
  const calls: string[] = [];
  const reply = (method: string) => async () => {
    calls.push(method);
    const value = answers[method];
    if (value instanceof Error) throw value;
    return typeof value === "function" ? (value as () => unknown)() : value;
  };
  const client = {
    getAgents: reply("config.getAgents"),
    walletStatus: reply("wallet.status"),
    adoptLegacyBackupFlag: reply("wallet.adoptLegacyBackupFlag"),
    pendingApprovals: reply("approval.pending"),
    accountStatus: reply("account.status"),
    accountBalance: reply("account.balance"),
    accountUsage: reply("account.usage"),
    stopAutonomy: reply("autonomy.stop"),
  } as unknown as ShellPollClient;
  return { client, calls, answers };
}

const agent = (agentId: string, hidden?: boolean) => ({ agentId, enabled: true, ...(hidden ? { hidden } : {}) });

function signedInWith(balanceUusd: number): Answers {
  return {
    "config.getAgents": [agent("a"), agent("h", true)],
    "wallet.status": { hasWallet: true, unlocked: true, backedUp: true, tradingAddress: "0xW" },
    "approval.pending": [{}, {}],
    "account.status": { signedIn: true, hasApiKey: true, accountAddress: "0xA" },
    "account.balance": { balanceUusd, lots: [] },
    "account.usage": { totals: { costUusd: 1500 } },
    "autonomy.stop": null,
  };
}

afterEach(() => localStorage.clear());

describe("one shell poll run", () => {
  it("asks each step in turn and keeps the visible agents, approvals, avatar and credit figures", async () => {
    const { client, calls } = fakeClient(signedInWith(5_000));
    const store = createShellStore();
    await shellPoll(client, store);
    expect(calls).toEqual([
      "config.getAgents",
      "wallet.status",
      "approval.pending",
      "account.status",
      "account.balance",
      "account.usage",
    ]);
    expect(store.get()).toMatchObject({
      agents: [agent("a")],
      pendingApprovals: 2,
      walletAddress: "0xW",
      avatarSeed: "0xA",
      signInNeeded: null,
      outOfCredit: false,
      creditUusd: 5_000,
      credit: { spentUusd: 1500, balanceUusd: 5_000 },
    });
  });

  it("goes on after failing steps and keeps what they would have set", async () => {
    const answers = signedInWith(0);
    answers["config.getAgents"] = new Error("down");
    answers["approval.pending"] = { not: "a list" };
    answers["account.usage"] = new Error("no usage");
    const { client } = fakeClient(answers);
    const store = createShellStore();
    store.update({ agents: [agent("kept") as never], credit: { spentUusd: 1, balanceUusd: 1 } });
    await shellPoll(client, store);
    expect(store.get()).toMatchObject({ agents: [agent("kept")], pendingApprovals: 0, outOfCredit: true, credit: null });
  });

  it("ends the run without a balance when the balance call fails, after clearing the sign-in need", async () => {
    const answers = signedInWith(5);
    answers["account.balance"] = new Error("billing down");
    const { client, calls } = fakeClient(answers);
    const store = createShellStore();
    store.update({ signInNeeded: "plain", outOfCredit: true, creditUusd: -3 });
    await shellPoll(client, store);
    expect(calls.at(-1)).toBe("account.balance");
    expect(store.get()).toMatchObject({ signInNeeded: null, outOfCredit: true, creditUusd: -3 });
  });

  it("signed out: clears the credit figures, says why, and leaves the credit guard as it was", async () => {
    const answers = signedInWith(5);
    answers["account.status"] = { signedIn: false, hasApiKey: false, signInBlocked: "other-wallet" };
    const { client, calls } = fakeClient(answers);
    const store = createShellStore();
    store.update({ outOfCredit: true, creditUusd: -1, credit: { spentUusd: 1, balanceUusd: -1 }, creditGuardStopped: true });
    await shellPoll(client, store);
    expect(calls).not.toContain("account.balance");
    expect(store.get()).toMatchObject({
      signInNeeded: "other-wallet",
      outOfCredit: false,
      creditUusd: null,
      credit: null,
      creditGuardStopped: true,
      avatarSeed: "0xW",
    });
  });

  it("takes a rekey notice only from a signed-in status with address_taken", async () => {
    const answers = signedInWith(5);
    answers["account.status"] = { signedIn: true, hasApiKey: true, rekeyError: "address_taken", accountAddress: "0xA" };
    const { client } = fakeClient(answers);
    const store = createShellStore();
    await shellPoll(client, store);
    expect(store.get().rekey).toEqual({ code: "address_taken", accountAddress: "0xA" });
    answers["account.status"] = { signedIn: true, hasApiKey: true };
    await shellPoll(client, store);
    expect(store.get().rekey).toBeNull();
  });
});

describe("the credit guard", () => {
  async function runWithBalances(balances: number[], stopFails = false) {
    const answers = signedInWith(0);
    if (stopFails) answers["autonomy.stop"] = new Error("stop failed");
    const { client, calls } = fakeClient(answers);
    const store: ShellStore = createShellStore();
    for (const balance of balances) {
      answers["account.balance"] = { balanceUusd: balance, lots: [] };
      await shellPoll(client, store);
    }
    return { stops: calls.filter((c) => c === "autonomy.stop").length, state: store.get() };
  }

  it.each([
    [[-1, -1], 1, true],
    [[-1, 5, -1], 0, false],
    [[-1, -1, -1, -1], 1, true],
    [[-1, -1, 0], 1, false],
    [[-1, -1, 3, -1, -1], 2, true],
  ])("balances %j send %i stop(s); banner shown: %s", async (balances, stops, shown) => {
    const outcome = await runWithBalances(balances);
    expect(outcome.stops).toBe(stops);
    expect(outcome.state.creditGuardStopped).toBe(shown);
  });

  it("a balance of 0 after the stop hides the guard banner but keeps out-of-credit", async () => {
    const { state } = await runWithBalances([-1, -1, 0]);
    expect(state).toMatchObject({ creditGuardStopped: false, outOfCredit: true });
  });

  it("a failing stop is silent and is sent again at the next negative reading", async () => {
    const { stops, state } = await runWithBalances([-1, -1, -1], true);
    expect(stops).toBe(2);
    expect(state).toMatchObject({ creditGuardStopped: false, creditGuardArmed: true });
  });
});

describe("the legacy back-up flag", () => {
  const unbacked = { hasWallet: true, unlocked: true, backedUp: false, tradingAddress: "0xW" };

  it("is handed over once for an unbacked wallet and removed", async () => {
    localStorage.setItem("tavrelin-seed-backed-up", "1");
    const answers = { ...signedInWith(5), "wallet.status": unbacked, "wallet.adoptLegacyBackupFlag": { adopted: true } };
    const { client, calls } = fakeClient(answers);
    const store = createShellStore();
    await shellPoll(client, store);
    await shellPoll(client, store);
    expect(calls.filter((c) => c === "wallet.adoptLegacyBackupFlag")).toHaveLength(1);
    expect(localStorage.getItem("tavrelin-seed-backed-up")).toBeNull();
    expect(store.get().seedBackup).toBe(true);
  });

  it("stays for the next run when the hand-over fails; anything but 1 is never handed over", async () => {
    localStorage.setItem("tavrelin-seed-backed-up", "1");
    const answers = { ...signedInWith(5), "wallet.status": unbacked, "wallet.adoptLegacyBackupFlag": new Error("x") };
    const { client, calls } = fakeClient(answers);
    const store = createShellStore();
    await shellPoll(client, store);
    expect(localStorage.getItem("tavrelin-seed-backed-up")).toBe("1");
    expect(store.get().seedBackup).toBe(true);
    localStorage.setItem("tavrelin-seed-backed-up", "yes");
    calls.length = 0;
    await shellPoll(client, store);
    expect(calls).not.toContain("wallet.adoptLegacyBackupFlag");
  });

  it.each([
    ["a backed-up wallet", { hasWallet: true, unlocked: true, backedUp: true }],
    ["no wallet", { hasWallet: false, unlocked: false, backedUp: false }],
  ])("is dropped unused when the runtime reports %s, so a later new wallet keeps its reminder", async (_, status) => {
    localStorage.setItem("tavrelin-seed-backed-up", "1");
    const answers: Answers = { ...signedInWith(5), "wallet.status": status, "wallet.adoptLegacyBackupFlag": { adopted: true } };
    const { client, calls } = fakeClient(answers);
    const store = createShellStore();
    await shellPoll(client, store);
    expect(localStorage.getItem("tavrelin-seed-backed-up")).toBeNull();
    answers["wallet.status"] = unbacked;
    await shellPoll(client, store);
    expect(calls).not.toContain("wallet.adoptLegacyBackupFlag");
    expect(store.get().seedBackup).toBe(true);
  });
});

describe("the unlock dialog opens by itself once per locked spell", () => {
  it("opens on the first lock, stays closed after dismissal, and opens again after an unlock", () => {
    const store = createShellStore();
    store.update({ walletLocked: true });
    expect(store.get().unlockOpen).toBe(true);
    store.update({ unlockOpen: false });
    store.update({ walletLocked: true });
    expect(store.get().unlockOpen).toBe(false);
    store.update({ walletLocked: false });
    store.update({ walletLocked: true });
    expect(store.get().unlockOpen).toBe(true);
  });

  it("through the autonomy control, the status shows every agent stopped as soon as the stop is sent", async () => {
    let stopped = false;
    const autonomyClient = {
      autonomyStatus: async () => ({ globalStopped: stopped, controllerStopped: stopped, agents: [{ agentId: "a", stopped }] }),
      stopAutonomy: async () => {
        stopped = true;
      },
      resumeAutonomy: async () => undefined,
    };
    const control = renderHook(() => useAutonomyControl(autonomyClient));
    await waitFor(() => expect(control.result.current.status?.globalStopped).toBe(false));
    const answers = signedInWith(-1);
    const { client } = fakeClient(answers);
    const store = createShellStore();
    await act(async () => {
      await shellPoll(client, store, () => control.result.current.stop());
      await shellPoll(client, store, () => control.result.current.stop());
    });
    // No autonomy poll has come round yet (it runs every 3 s): the stop itself read the status again.
    expect(control.result.current.status?.agents).toEqual([{ agentId: "a", stopped: true }]);
    expect(store.get().creditGuardStopped).toBe(true);
    control.unmount();
  });
});
