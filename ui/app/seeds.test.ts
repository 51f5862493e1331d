import { afterEach, describe, expect, it, vi } from "vitest";
import { refreshChatThreads } from "../chat/chatOperations";
import { chatStore, resetChatStoreForTests } from "../chat/chatStore";
import { SidecarClient } from "../runtime-client/sidecarClient";
import type { MockClock } from "../runtime-client/mock/context";
import { createMockRuntime } from "../runtime-client/mock/runtime";
import { applySeed, busyBalance, listsLongThreadRows, listsThreadCount, type SeedName } from "../runtime-client/mock/seeds";
import { settleWithFakeTimers, startTestRuntime } from "../runtime-client/mock/testing";

afterEach(() => {
  vi.useRealTimers();
});

async function seeded(name: SeedName) {
  const rt = startTestRuntime();
  await settleWithFakeTimers(applySeed(rt, name));
  return rt;
}

describe("seeds", () => {
  it.each([
    ["fresh", { hasWallet: false, unlocked: false }, []],
    ["wallet", { hasWallet: true, unlocked: true, backedUp: true }, ["Paper scout", undefined]],
    [
      "busy",
      { hasWallet: true, unlocked: true, backedUp: false },
      ["Macro watcher", "Paper practice", "Sports desk", "Night owl", "Draft idea"],
    ],
  ] as const)("%s: the wallet and the agents, as the runtime reports them", async (name, wallet, agentNames) => {
    const rt = await seeded(name);
    expect(await rt.ask("wallet.status")).toMatchObject(wallet);
    const agents = await rt.ask("config.getAgents");
    expect(agents.map((a: { name?: string }) => a.name)).toEqual(agentNames);
    // Every seeded agent is a whole configuration, as the template gives it.
    for (const agent of agents) expect(agent).toHaveProperty("autonomy.intervalMs");
    expect((await rt.ask("account.status")).signedIn).toBe(name !== "fresh");
    // What is asked is asked for one of the seed's own agents.
    const ids = agents.map((a: { agentId: string }) => a.agentId);
    for (const approval of await rt.ask("approval.pending")) expect(ids).toContain(approval.agentId);
  });

  it("lists: the wallet seed's agents with thousands of titled threads", async () => {
    const rt = await seeded("lists");
    expect((await rt.ask("config.getAgents")).map((a: { name?: string }) => a.name)).toEqual(["Paper scout", undefined]);
    const { threads } = await rt.ask("chat.sessions");
    const seededThreads = threads.filter((t: { title: string | null }) => t.title?.startsWith("Thread "));
    expect(seededThreads).toHaveLength(listsThreadCount);
    expect(new Set(seededThreads.map((t: { target: string }) => t.target))).toEqual(new Set(["supervisor", "agent-paper", "agent-live"]));
    const long = threads.find((t: { title: string | null }) => t.title === "A long conversation");
    const { rows } = await rt.ask("chat.history", { threadId: long.threadId });
    expect(rows).toHaveLength(listsLongThreadRows);
    expect(rows.map((r: { role: string }) => r.role).slice(0, 3)).toEqual(["operator", "assistant", "operator"]);
  });

  it("lists: the chat list shows the same order on every load, wherever the clock ticked during the seeding", async () => {
    // A clock that moves on by a millisecond every `readingsPerMs` readings: how far a load gets through
    // the seed's burst of threads within one millisecond differs from load to load.
    const steppingClock = (readingsPerMs: number): MockClock => {
      let readings = 0;
      return {
        now: () => Date.parse("2025-03-10T15:00:00Z") + Math.floor(readings++ / readingsPerMs),
        setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
        clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
      };
    };
    const shownOnLoad = async (readingsPerMs: number) => {
      resetChatStoreForTests();
      const rt = createMockRuntime(steppingClock(readingsPerMs), { answerDelayMs: 0 });
      await applySeed(rt, "lists");
      await refreshChatThreads(new SidecarClient((method, params) => rt.call(method, params)));
      return chatStore.threads.map((t) => t.title);
    };
    const first = await shownOnLoad(40);
    const second = await shownOnLoad(7);
    expect(second).toEqual(first);
    const made = Array.from({ length: listsThreadCount }, (_, i) => `Thread ${i + 1} about the June rate-cut market`);
    expect(first).toEqual(["A long conversation", ...made.reverse(), "Getting started"]);
  });

  it("busy: a stopped agent, chats, approvals, runs, positions and a credit balance below zero", async () => {
    const rt = await seeded("busy");
    const autonomy = await rt.ask("autonomy.status");
    const stopped = autonomy.agents.filter((a: { stopped: boolean }) => a.stopped).map((a: { agentId: string }) => a.agentId);
    expect(stopped).toEqual(["agent-night"]);
    const { threads } = await rt.ask("chat.sessions");
    expect(threads.map((t: { target: string }) => t.target)).toEqual(expect.arrayContaining(["agent-macro", "agent-paper"]));
    expect((await rt.ask("approval.pending")).length).toBeGreaterThan(1);
    expect(await rt.ask("trace.listRuns")).not.toHaveLength(0);
    expect(await rt.ask("positions.list")).not.toHaveLength(0);
    expect(await rt.ask("account.balance")).toEqual(busyBalance);
    expect(busyBalance.balanceUusd).toBeLessThan(0);
  });
});
