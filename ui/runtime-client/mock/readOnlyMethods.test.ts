import { afterEach, describe, expect, it, vi } from "vitest";
import { mockReadOnlyMethods } from "./readOnlyMethods";
import { mockAnswerDelayMs } from "./runtime";
import { applySeed, type SeedName } from "./seeds";
import { snapshotMockState } from "./snapshot";
import { settleWithFakeTimers, startTestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

// The params the screens send, where a method takes any.
const paramsOf: Record<string, unknown> = {
  "agent.results": { limit: 20 },
  "judgments.list": { limit: 20 },
  "pnl.series": { sinceMs: 0, bucketMs: 3_600_000 },
};

describe("read-only methods", () => {
  // Worlds without a turn or run in flight, whose own timers would change the state meanwhile.
  it.each(["fresh", "fixtures", "wallet"] as const)("leave the %s world's state as it was", async (seed: SeedName) => {
    const rt = startTestRuntime();
    await settleWithFakeTimers(applySeed(rt, seed));
    const agentId = rt.state.agents.agents[0]?.agentId;
    for (const method of mockReadOnlyMethods) {
      for (const params of [paramsOf[method] ?? null, ...(agentId ? [{ ...(paramsOf[method] as object), agentId }] : [])]) {
        const before = snapshotMockState(rt.state);
        // A refusal (a locked wallet) counts too: it must leave the state as it was.
        const answer = rt.call(method, params).catch(() => undefined);
        await vi.advanceTimersByTimeAsync(mockAnswerDelayMs);
        await answer;
        expect(snapshotMockState(rt.state), `${method} ${JSON.stringify(params)}`).toBe(before);
      }
    }
  });
});
