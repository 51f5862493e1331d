import { afterEach, describe, expect, it, vi } from "vitest";
import { startTestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

const reply = 'Mock reply to: "hello" — streamed over the synthetic event bridge.';

describe("chat turn timeline", () => {
  it("streams tool and text events on schedule and records the reply only when the turn ends", async () => {
    const rt = startTestRuntime();
    const timeline: Array<[number, string]> = [];
    rt.eventBus.subscribe((e) => timeline.push([Date.now(), e.type]));
    let answer: unknown;
    const sent = rt.call("chat.send", { target: "supervisor", threadId: "mock-thread-1", text: "hello" });
    // The turn starts before the send's answer reaches the caller.
    sent.then((a) => (answer = a));
    rt.eventBus.subscribe((e) => {
      if (e.type === "chat.turn.started") expect(answer).toBeUndefined();
    });
    await vi.advanceTimersByTimeAsync(60);
    await sent;
    expect(answer).toEqual({ threadId: "mock-thread-1", sessionId: "mock-session-1", messageId: 101 });
    const runId = "mock-chat-run-102";
    expect(rt.events[0]).toEqual({
      type: "chat.turn.started",
      agentId: "supervisor",
      runId,
      threadId: "mock-thread-1",
      sessionId: "mock-session-1",
    });

    await vi.advanceTimersByTimeAsync(1000);
    const start = timeline[0]![0];
    expect(timeline.map(([t, type]) => [t - start, type])).toEqual([
      [0, "chat.turn.started"],
      [150, "tool.start"],
      [300, "tool.end"],
      [450, "message.delta"],
      [600, "message.delta"],
      [750, "message.delta"],
      [1000, "chat.turn.finished"],
    ]);
    const deltas = rt.events.filter((e) => e.type === "message.delta").map((e) => e.text);
    expect(deltas).toEqual(["Mock reply ", 'to: "hello" ', "— streamed over the synthetic event bridge."]);
    expect(rt.events.at(-1)).toMatchObject({
      outcome: "completed",
      text: reply,
      usage: { inputTokens: 812, outputTokens: 88, calls: 1 },
    });
    expect(rt.events.find((e) => e.type === "tool.end")).toMatchObject({
      toolCallId: `${runId}-t1`,
      ok: true,
      output: { agents: 2 },
    });

    const { rows } = await rt.ask("chat.history", { threadId: "mock-thread-1" });
    expect(rows.at(-1)).toMatchObject({ role: "assistant", content: reply, runId, seq: 103 });
    const { threads } = await rt.ask("chat.sessions", { target: "supervisor" });
    expect(threads[0].spentToday).toBe(900);
    expect(threads[0]).not.toHaveProperty("rows");
  });

  it("quotes only the first 80 characters of the operator's text", async () => {
    const rt = startTestRuntime();
    const long = "é".repeat(100);
    await rt.ask("chat.send", { target: "supervisor", threadId: "mock-thread-1", text: long });
    await vi.advanceTimersByTimeAsync(1000);
    expect(rt.events.at(-1)?.text).toBe(`Mock reply to: "${"é".repeat(80)}" — streamed over the synthetic event bridge.`);
  });

  it("stop mid-turn drops the pending events and finishes the turn as aborted", async () => {
    const rt = startTestRuntime();
    await rt.ask("chat.send", { target: "supervisor", threadId: "mock-thread-1", text: "hi" });
    await vi.advanceTimersByTimeAsync(200);
    expect(await rt.ask("chat.stop", { threadId: "mock-thread-1" })).toEqual({ stopped: true });
    await vi.advanceTimersByTimeAsync(2000);
    expect(rt.events.map((e) => e.type)).toEqual(["chat.turn.started", "tool.start", "chat.turn.finished"]);
    expect(rt.events.at(-1)).toMatchObject({ outcome: "aborted", text: "[turn aborted: operator stop]" });
    const { rows } = await rt.ask("chat.history", { threadId: "mock-thread-1", limit: 1 });
    expect(rows).toEqual([expect.objectContaining({ role: "aborted", content: "[turn aborted: operator stop]" })]);
    expect(await rt.ask("chat.stop", { threadId: "mock-thread-1" })).toEqual({ stopped: false });
    // The thread is free again.
    await expect(rt.ask("chat.send", { target: "supervisor", threadId: "mock-thread-1", text: "again" })).resolves.toBeTruthy();
  });
});

describe("chat threads", () => {
  it("numbers the first new thread from the sequence counter", async () => {
    const rt = startTestRuntime();
    expect(await rt.ask("chat.new", { target: "agent-a" })).toEqual({
      threadId: "mock-thread-101",
      sessionId: "mock-session-101",
    });
  });

  it("warns from the 21st unarchived thread of a target, not before, and archived ones do not count", async () => {
    const rt = startTestRuntime();
    for (let i = 0; i < 19; i += 1) await rt.ask("chat.new", { target: "agent-a" });
    expect(await rt.ask("chat.new", { target: "agent-a" })).not.toHaveProperty("warning");
    const over = await rt.ask("chat.new", { target: "agent-a" });
    expect(over.warning).toBe("target agent-a has 21 unarchived threads (soft cap 20) — archive old threads");
    await rt.ask("chat.archive", { threadId: over.threadId });
    await rt.ask("chat.archive", { threadId: "mock-thread-101" });
    expect(await rt.ask("chat.new", { target: "agent-a" })).not.toHaveProperty("warning");
  });

  it("send without a thread id on a fresh target makes a thread through chat.new and takes two waits", async () => {
    const rt = startTestRuntime();
    let answer: unknown;
    const sent = rt.call("chat.send", { target: "agent-b", text: "go" }).then((a) => (answer = a));
    await vi.advanceTimersByTimeAsync(60);
    expect(answer).toBeUndefined();
    await vi.advanceTimersByTimeAsync(60);
    await sent;
    expect(answer).toMatchObject({ threadId: "mock-thread-101", messageId: 102 });
  });

  it("refuses a thread of another target and a second send during a turn", async () => {
    const rt = startTestRuntime();
    expect(await rt.refusal("chat.send", { target: "agent-a", threadId: "mock-thread-1", text: "x" })).toBe(
      'thread mock-thread-1 belongs to target "supervisor", not the requested target "agent-a"',
    );
    await rt.ask("chat.send", { target: "supervisor", threadId: "mock-thread-1", text: "x" });
    expect(await rt.refusal("chat.send", { target: "supervisor", threadId: "mock-thread-1", text: "y" })).toBe(
      "a turn is already running on this thread — wait for it to finish (or chat.stop it) before sending again",
    );
    expect(await rt.refusal("chat.retry", { threadId: "mock-thread-1" })).toMatch(/before retrying$/);
    for (const method of ["chat.history", "chat.stop", "chat.retry"]) {
      expect(await rt.refusal(method, { threadId: "nope" })).toBe("chat: unknown thread nope");
    }
  });

  it("retry replays the last operator message, or replaces it with a new text", async () => {
    const rt = startTestRuntime();
    await rt.ask("chat.retry", { threadId: "mock-thread-1" });
    await vi.advanceTimersByTimeAsync(1000);
    let { rows } = await rt.ask("chat.history", { threadId: "mock-thread-1" });
    expect(rows.map((r: any) => r.role)).toEqual(["operator", "assistant"]);
    expect(rows[1].content).toBe('Mock reply to: "How are my agents doing?" — streamed over the synthetic event bridge.');

    await rt.ask("chat.retry", { threadId: "mock-thread-1", text: "new question" });
    await vi.advanceTimersByTimeAsync(1000);
    ({ rows } = await rt.ask("chat.history", { threadId: "mock-thread-1" }));
    expect(rows.map((r: any) => [r.role, r.content.slice(0, 20)])).toEqual([
      ["operator", "new question"],
      ["assistant", 'Mock reply to: "new '],
    ]);

    const { threadId } = await rt.ask("chat.new", { target: "supervisor" });
    expect(await rt.refusal("chat.retry", { threadId })).toBe(
      "chat: nothing to retry — this session has no operator message",
    );
  });

  it.each([
    ["   ", true],
    ["x".repeat(121), true],
    [`  ${"x".repeat(120)}  `, false],
  ])("rename with %j refused: %s", async (title, refused) => {
    const rt = startTestRuntime();
    if (refused) {
      expect(await rt.refusal("chat.rename", { threadId: "mock-thread-1", title })).toBe(
        "chat.rename title must be 1..120 characters after trimming",
      );
    } else {
      expect(await rt.ask("chat.rename", { threadId: "mock-thread-1", title })).toEqual({ renamed: true });
      expect(await rt.ask("chat.rename", { threadId: "gone", title })).toEqual({ renamed: false });
    }
  });
});
