import { act, renderHook } from "@testing-library/react";
import { applyChatEvent } from "./applyChatEvent";
import { useInFlightThreads, useThreadApprovalCards, useThreadQuestionCards } from "./chatHooks";
import {
  chatStore,
  getChatThreadState,
  resetChatStoreForTests,
  setChatThreads,
  subscribeChatStore,
  updateThreadState,
} from "./chatStore";
import type { ChatEventPayload, ChatThreadSummary } from "./chatTypes";

type Ev = ChatEventPayload;

const started = (runId: string, threadId: string): Ev => ({
  type: "chat.turn.started",
  runId,
  threadId,
  sessionId: `s-${threadId}`,
  agentId: "supervisor",
});
const delta = (runId: string, text: unknown): Ev => ({ type: "message.delta", runId, text });
const finished = (threadId: string, fields: Record<string, unknown>): Ev => ({
  type: "chat.turn.finished",
  threadId,
  sessionId: `s-${threadId}`,
  ...fields,
});

function summary(threadId: string, updatedAt: number, extra: Partial<ChatThreadSummary> = {}): ChatThreadSummary {
  return { threadId, sessionId: `s-${threadId}`, target: "supervisor", title: null, archived: false, updatedAt, spentToday: 0, ...extra };
}

let notified = 0;
function play(...events: Ev[]) {
  for (const event of events) applyChatEvent(event);
}

beforeEach(() => {
  resetChatStoreForTests();
  notified = 0;
  subscribeChatStore(() => notified++);
  vi.useFakeTimers({ now: 1_000_000 });
});
afterEach(() => vi.useRealTimers());

describe("a streamed turn", () => {
  it("builds the pending turn from its events and ends it as a row at the top of the list", () => {
    play(
      { type: "chat.thread.titled", threadId: "t0", title: "ignored" },
      started("r1", "t1"),
      delta("r1", "Hel"),
      delta("r1", "lo"),
      { type: "tool.start", runId: "r1", toolCallId: "c1", tool: "fleet.status", summary: "read fleet", input: { a: 1 } },
      { type: "tool.end", runId: "r1", toolCallId: "c1", ok: true, output: { agents: 2 } },
    );
    const turn = getChatThreadState("t1")!.pendingTurn!;
    expect(turn).toMatchObject({ runId: "r1", delta: "Hello", startedAt: 1_000_000 });
    // An end without a summary keeps the one given at the start.
    expect(turn.tools).toEqual([
      { toolCallId: "c1", tool: "fleet.status", summary: "read fleet", input: { a: 1 }, done: true, ok: true, output: { agents: 2 } },
    ]);
    expect(getChatThreadState("t1")!.inFlight).toBe(true);

    // An end that matches no call still gives a new pending-turn object and notifies.
    const before = notified;
    play({ type: "tool.end", runId: "r1", toolCallId: "nope", ok: false, output: null });
    expect(notified).toBe(before + 1);
    const after = getChatThreadState("t1")!.pendingTurn!;
    expect(after).not.toBe(turn);
    expect(after.tools).toEqual(turn.tools);

    vi.setSystemTime(2_000_000);
    setChatThreads([summary("t9", 5), summary("t1", 1)]);
    play(finished("t1", { runId: "r1", outcome: "completed", text: "Hello", usage: { inputTokens: 7, outputTokens: 3, calls: 1 } }));
    const thread = getChatThreadState("t1")!;
    expect(thread.inFlight).toBe(false);
    expect(thread.pendingTurn).toBeUndefined();
    expect(thread.items).toEqual([
      {
        kind: "row",
        row: { sessionId: "s-t1", seq: -1, role: "assistant", content: "Hello", runId: "r1", createdAt: 2_000_000 },
        usage: { inputTokens: 7, outputTokens: 3 },
      },
    ]);
    expect(chatStore.threads.map((s) => [s.threadId, s.updatedAt])).toEqual([
      ["t1", 2_000_000],
      ["t9", 5],
    ]);

    // The run is forgotten: a late delta finds no thread.
    const count = notified;
    play(delta("r1", "late"));
    expect(notified).toBe(count);
  });

  it("words finished turns without text by their outcome and numbers local rows across threads", () => {
    play(
      started("r1", "t1"),
      finished("t1", { runId: "r1", outcome: "completed" }),
      started("r2", "t2"),
      finished("t2", { runId: "r2", outcome: "aborted" }),
    );
    expect(getChatThreadState("t1")!.items[0]).toMatchObject({ row: { role: "assistant", content: "[turn completed]", seq: -1 } });
    expect(getChatThreadState("t2")!.items[0]).toMatchObject({ row: { role: "aborted", content: "[turn aborted]", seq: -2 } });
    expect(getChatThreadState("t2")!.items[0]).not.toHaveProperty("usage");
  });

  it("lists an unlisted finished thread with a minimal summary, taking the target its state knows", () => {
    setChatThreads([summary("old", 1)]);
    updateThreadState("t-agent", { target: "agent-7" });
    play(finished("t-agent", { runId: "gone", outcome: "completed", text: "x" }), finished("t-bare", { outcome: "completed" }));
    expect(chatStore.threads).toEqual([
      { threadId: "t-bare", sessionId: "", target: "", title: null, archived: false, updatedAt: 1_000_000, spentToday: 0 },
      { threadId: "t-agent", sessionId: "", target: "agent-7", title: null, archived: false, updatedAt: 1_000_000, spentToday: 0 },
      summary("old", 1),
    ]);
  });

  it("lets a new run on a thread replace the streaming one and drops the old run's deltas", () => {
    play(started("r1", "t1"), delta("r1", "a"), started("r2", "t1"), delta("r1", "stale"), delta("r2", "b"));
    expect(getChatThreadState("t1")!.pendingTurn).toMatchObject({ runId: "r2", delta: "b" });
  });
});

describe("events that change nothing", () => {
  const cases: [string, Ev[]][] = [
    ["a delta of an unknown run", [delta("nobody", "x")]],
    ["a delta with a non-string text", [delta("r1", 42)]],
    ["a tool start without a run id", [{ type: "tool.start", toolCallId: "c", tool: "t", summary: "", input: null }]],
    ["a tool end with a non-boolean ok", [{ type: "tool.end", runId: "r1", toolCallId: "c", ok: "yes" }]],
    ["a turn start without a thread id", [{ type: "chat.turn.started", runId: "r9" }]],
    ["a finished turn without a thread id", [{ type: "chat.turn.finished", runId: "r1", outcome: "completed" }]],
    ["a finished turn whose outcome is not a text", [finished("t1", { runId: "r1", outcome: 3 })]],
    ["a title for an unlisted thread", [{ type: "chat.thread.titled", threadId: "elsewhere", title: "T" }]],
    ["an approval without a run", [{ type: "approval.requested", approvalId: "a1", title: "", description: "", severity: "info" }]],
    ["an approval of a run this page never saw", [{ type: "approval.requested", runId: "old", approvalId: "a1" }]],
    ["a question without a run", [{ type: "question.asked", questionId: "q1", question: "?" }]],
    ["a resolution of an unknown approval", [{ type: "approval.resolved", approvalId: "a?", decision: "deny", resolvedBy: "u" }]],
    ["an answer to an unknown question", [{ type: "question.answered", questionId: "q?", resolvedBy: "u" }]],
    ["an event of another type", [{ type: "wallet.changed", runId: "r1", text: "x" }]],
  ];

  it.each(cases)("%s", (_name, events) => {
    play(started("r1", "t1"));
    const snapshot = { ...chatStore, thread: getChatThreadState("t1") };
    const count = notified;
    expect(() => play(...events)).not.toThrow();
    expect(notified).toBe(count);
    expect(chatStore.threads).toBe(snapshot.threads);
    expect(chatStore.cards).toBe(snapshot.cards);
    expect(chatStore.questionCards).toBe(snapshot.questionCards);
    expect(getChatThreadState("t1")).toBe(snapshot.thread);
  });
});

describe("approval and question cards", () => {
  it("ignores a resolution that comes before its request; the later request makes an open card", () => {
    play(
      started("r1", "t1"),
      { type: "approval.resolved", approvalId: "a1", decision: "allow-once", resolvedBy: "user:gui" },
      { type: "approval.requested", runId: "r1", approvalId: "a1", title: "Buy", description: "d", severity: "warning" },
    );
    expect(chatStore.cards).toEqual([
      {
        approvalId: "a1",
        threadId: "t1",
        request: { type: "approval.requested", runId: "r1", approvalId: "a1", title: "Buy", description: "d", severity: "warning" },
      },
    ]);
    // A repeated id gets a second card; a resolution settles the first only.
    play(
      { type: "approval.requested", runId: "r1", approvalId: "a1" },
      { type: "approval.resolved", approvalId: "a1", decision: "deny", resolvedBy: "elsewhere" },
    );
    expect(chatStore.cards.map((c) => c.resolved)).toEqual([{ decision: "deny", resolvedBy: "elsewhere" }, undefined]);
  });

  it("keeps cards after their turn finished and records answers as given", () => {
    play(
      started("r1", "t1"),
      { type: "question.asked", runId: "r1", questionId: "q1", question: "Which?", options: [{ label: "A" }] },
      { type: "question.asked", runId: "r1", questionId: "q2", question: "Why?" },
      finished("t1", { runId: "r1", outcome: "completed" }),
      { type: "question.answered", questionId: "q1", resolvedBy: "user:gui", selectedIndex: 0, freeform: "because" },
      { type: "question.answered", questionId: "q2", resolvedBy: "runtime", selectedIndex: "0" },
    );
    expect(chatStore.questionCards.map((c) => [c.questionId, c.threadId, c.answered])).toEqual([
      ["q1", "t1", { resolvedBy: "user:gui", selectedIndex: 0, freeform: "because" }],
      ["q2", "t1", { resolvedBy: "runtime" }],
    ]);
  });
});

describe("hook snapshots", () => {
  it("keeps a thread's card list while only other threads' cards change", () => {
    play(started("r1", "t1"), started("r2", "t2"), { type: "approval.requested", runId: "r1", approvalId: "a1" });
    const { result, rerender } = renderHook(() => useThreadApprovalCards("t1"));
    const first = result.current;
    rerender();
    expect(result.current).toBe(first);
    act(() => play({ type: "approval.requested", runId: "r2", approvalId: "a2" }));
    expect(result.current).not.toBe(first);
    expect(result.current).toEqual(first);

    const none = renderHook(() => [useThreadApprovalCards(), useThreadQuestionCards()]);
    expect(none.result.current[0]).toBe(none.result.current[1]);
    expect(Object.isFrozen(none.result.current[0])).toBe(true);
  });

  it("keeps the in-flight set while its members stay the same", () => {
    play(started("r1", "t1"));
    const { result } = renderHook(() => useInFlightThreads());
    const first = result.current;
    expect([...first]).toEqual(["t1"]);
    act(() => play(delta("r1", "x"), finished("t2", { outcome: "completed" })));
    expect(result.current).toBe(first);
    act(() => play(finished("t1", { runId: "r1", outcome: "completed" })));
    expect(result.current).not.toBe(first);
    expect(result.current.size).toBe(0);
  });
});
