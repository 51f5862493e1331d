import { afterEach, describe, expect, it, vi } from "vitest";
import { createMockEventBus } from "./eventBus";
import { createMockRuntime, mockUnhandledMethods } from "./runtime";

afterEach(() => {
  vi.useRealTimers();
});

describe("mock dispatch", () => {
  it.each([
    [undefined, 60],
    [0, 0],
  ])("with answerDelayMs %s answers no earlier than %i ms after the call, and never within the call's task", async (answerDelayMs, wait) => {
    vi.useFakeTimers();
    const runtime = createMockRuntime(undefined, answerDelayMs === undefined ? {} : { answerDelayMs });
    let settled = false;
    const answer = runtime.call("chat.getAutoApprove", null).then((value) => {
      settled = true;
      return value;
    });
    await Promise.resolve();
    expect(settled).toBe(false);
    if (wait > 0) {
      await vi.advanceTimersByTimeAsync(wait - 1);
      expect(settled).toBe(false);
    }
    await vi.advanceTimersByTimeAsync(1);
    await expect(answer).resolves.toEqual({ enabled: false });
  });

  it.each([
    ["no.suchMethod", { a: 1, b: [true] }, 'mock sidecar has no handler for no.suchMethod ({"a":1,"b":[true]})'],
    ["memory.list", null, "mock sidecar has no handler for memory.list (null)"],
    ["events.subscribe", undefined, "mock sidecar has no handler for events.subscribe (null)"],
  ])("refuses %s with its params as compact JSON", async (method, params, message) => {
    vi.useFakeTimers();
    const call = createMockRuntime().call(method, params);
    const outcome = expect(call).rejects.toThrow(message);
    await vi.advanceTimersByTimeAsync(60);
    await outcome;
  });

  it("answers copies, so a caller editing an answer or its params leaves the mock's state alone", async () => {
    vi.useFakeTimers();
    const runtime = createMockRuntime();
    const ask = async (method: string, params: unknown) => {
      const answer = runtime.call(method, params);
      await vi.advanceTimersByTimeAsync(60);
      return (await answer) as any;
    };
    const agents = await ask("config.getAgents", null);
    agents[0].name = "edited in a form";
    const sent = { agents: [agents[1]] };
    await ask("config.setAgents", sent);
    sent.agents[0].venue = "changed after sending";
    const stored = await ask("config.getAgents", null);
    expect(stored.map((a: any) => [a.agentId, a.venue])).toEqual([["agent-paper", "paper"]]);
  });

  it("leaves the runtime methods it does not play unhandled", () => {
    const handled = createMockRuntime().handledMethods();
    expect(mockUnhandledMethods).toHaveLength(9);
    for (const method of mockUnhandledMethods) expect(handled).not.toContain(method);
  });
});

describe("mock event bus", () => {
  it("calls the listeners of a snapshot, in order, so changes during an emission apply to later ones", () => {
    const bus = createMockEventBus();
    const seen: string[] = [];
    let unsubscribeB = () => {};
    const late = () => seen.push("late");
    bus.subscribe(() => {
      seen.push("a");
      unsubscribeB();
      bus.subscribe(late);
    });
    unsubscribeB = bus.subscribe(() => seen.push("b"));
    bus.emit({ type: "x" });
    expect(seen).toEqual(["a", "b"]);
    seen.length = 0;
    bus.emit({ type: "x" });
    expect(seen).toEqual(["a", "late"]);
  });
});

describe("mockSidecar inside the desktop host", () => {
  it("refuses to answer when the page bridge is present", async () => {
    const { mockSidecar } = await import("./index");
    (globalThis as { hostBridge?: unknown }).hostBridge = { invoke: async () => null };
    try {
      await expect(mockSidecar("wallet.status", null)).rejects.toThrow(
        "the mock runtime does not answer inside the desktop host",
      );
    } finally {
      delete (globalThis as { hostBridge?: unknown }).hostBridge;
    }
  });
});
