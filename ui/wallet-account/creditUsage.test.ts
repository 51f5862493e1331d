import { afterEach, describe, expect, it } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import { storageKeys } from "../kit/storage";
import { clampDockOffset, creditUsedPercent, loadCreditUsage, readDockOffset, usageWindowMs } from "./creditUsage";

afterEach(() => localStorage.clear());

describe("creditUsedPercent", () => {
  it.each([
    [0, 0, 0],
    [5_000_000, -1_000_000, 100],
    [1_000, 3_000, 25],
    [1, 2, 33],
    [-5, 0, 0],
  ])("spent %d with balance %d is %d %%", (spent, balance, percent) => {
    expect(creditUsedPercent(spent, balance)).toBe(percent);
  });
});

describe("the stored dock offset", () => {
  it.each([
    ["absent", null, { dx: 0, dy: 0 }],
    ["not JSON", "{dx:", { dx: 0, dy: 0 }],
    ["a null dx", JSON.stringify({ dx: null, dy: -10 }), { dx: 0, dy: 0 }],
    ["a text dy", JSON.stringify({ dx: -5, dy: "-10" }), { dx: 0, dy: 0 }],
    ["a valid offset", JSON.stringify({ dx: -40, dy: -12 }), { dx: -40, dy: -12 }],
  ])("%s gives %j", (_, stored, offset) => {
    if (stored !== null) localStorage.setItem(storageKeys.creditDockOffset, stored);
    expect(readDockOffset()).toEqual(offset);
  });

  it("is clamped inside a sized parent, a margin from the far edges, and left alone without one", () => {
    const dock = { width: 190, height: 50 };
    expect(clampDockOffset({ dx: -2000, dy: -2000 }, { width: 800, height: 600 }, dock)).toEqual({ dx: -586, dy: -526 });
    expect(clampDockOffset({ dx: 30, dy: 5 }, { width: 800, height: 600 }, dock)).toEqual({ dx: 0, dy: 0 });
    // A container smaller than the dock pins it to its corner.
    expect(clampDockOffset({ dx: -50, dy: -50 }, { width: 100, height: 40 }, dock)).toEqual({ dx: 0, dy: 0 });
    expect(clampDockOffset({ dx: -2000, dy: -9 }, { width: 0, height: 0 }, dock)).toEqual({ dx: -2000, dy: -9 });
    expect(clampDockOffset({ dx: -2000, dy: -9 }, null, dock)).toEqual({ dx: -2000, dy: -9 });
  });
});

describe("loadCreditUsage", () => {
  const now = 1_800_000_000_000;
  const since = now - usageWindowMs;
  const usage = { since, until: now, totals: { calls: 3, inputTokens: 0, outputTokens: 0, costUusd: 9_000 } };
  const agents = [
    { agentId: "a", walletIndex: 1 },
    { agentId: "h", walletIndex: 2, hidden: true },
  ];
  const run = (agentId: string, startedAt: number, i = 0) => ({ runId: `r${agentId}${startedAt}${i}`, agentId, startedAt });

  function runtime(runs: unknown[]) {
    return scriptedClient({ "account.usage": () => usage, "trace.listRuns": () => runs, "config.getAgents": () => agents });
  }

  it("asks for the last 30 days by day and counts only visible agents' runs inside the window", async () => {
    const runs = [run("a", now), run("a", now - 1), run("h", now - 2), run("a", since), run("a", since - 1)];
    const { client, calls } = runtime(runs);
    expect(await loadCreditUsage(client, true, now)).toEqual({ usage, runs: 2 });
    expect(calls.find((c) => c.method === "account.usage")?.params).toEqual({ since, group: "day" });
    expect(calls.find((c) => c.method === "trace.listRuns")?.params).toEqual({ limit: 1000 });
  });

  it("knows the count from a full list only when it reaches back to the window's start", async () => {
    const inside = Array.from({ length: 1000 }, (_, i) => run("a", now - 1 - i, i));
    expect((await loadCreditUsage(runtime(inside).client, true, now)).runs).toBeNull();
    expect((await loadCreditUsage(runtime(inside.slice(1)).client, true, now)).runs).toBe(999);
    const reaching = [...inside.slice(1), run("a", since)];
    expect((await loadCreditUsage(runtime(reaching).client, true, now)).runs).toBe(1000);
  });

  it("reads nothing without a key and hides the card on any failure", async () => {
    const idle = runtime([]);
    expect(await loadCreditUsage(idle.client, false, now)).toEqual({ usage: null, runs: null });
    expect(idle.calls).toEqual([]);
    const failing = scriptedClient({ "account.usage": () => usage, "config.getAgents": () => agents });
    expect(await loadCreditUsage(failing.client, true, now)).toEqual({ usage: null, runs: null });
  });
});
