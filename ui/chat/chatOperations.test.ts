import { applyChatEvent } from "./applyChatEvent";
import type { ChatClient } from "./chatClient";
import { chatErrorText, classifyChatError } from "./chatErrors";
import {
  archiveChatThread,
  dismissChatNotice,
  endChatThreadsStart,
  loadChatHistory,
  loadStartChatThreads,
  mergeChatHistory,
  recoverPendingQuestions,
  refreshChatThreads,
  refreshChatThreadsOnOpen,
  renameChatThread,
  retryChatTurn,
  sendChatMessage,
} from "./chatOperations";
import { chatStore, getChatThreadState, resetChatStoreForTests, subscribeChatStore } from "./chatStore";
import type { ChatRow } from "./chatTypes";

type Method = keyof ChatClient;
type Deferred = { promise: Promise<unknown>; resolve(v: unknown): void; reject(e: unknown): void };

function deferred(): Deferred {
  let resolve!: (v: unknown) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<unknown>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

/** A client that answers each call with the next scripted answer of its method: a value, an Error or a Deferred. */
function scriptedClient(script: Partial<Record<Method, unknown[]>>) {
  const calls: [Method, ...unknown[]][] = [];
  const answer = (method: Method, args: unknown[]) => {
    calls.push([method, ...args]);
    const queue = script[method];
    if (!queue || queue.length === 0) return Promise.reject(new Error(`unscripted call ${method}`));
    const next = queue.shift();
    if (next instanceof Error || typeof next === "string") return Promise.reject(next);
    if (next && typeof next === "object" && "promise" in next) return (next as Deferred).promise;
    return Promise.resolve(next);
  };
  const methods: Method[] = ["chatSessions", "chatHistory", "chatSend", "chatRetry", "chatStop", "chatRename", "chatArchive", "pendingQuestions", "pendingApprovals"];
  const client = Object.fromEntries(methods.map((m) => [m, (...args: unknown[]) => answer(m, args)])) as unknown as ChatClient;
  return { client, calls };
}

const row = (seq: number, role: string, extra: Partial<ChatRow> = {}): ChatRow => ({
  sessionId: "s1",
  seq,
  role,
  content: `${role} ${seq}`,
  createdAt: 1,
  ...extra,
});

let notified = 0;
beforeEach(() => {
  resetChatStoreForTests();
  notified = 0;
  subscribeChatStore(() => notified++);
});

describe("sendChatMessage", () => {
  it("refuses a send while the thread is in flight without calling the runtime", async () => {
    applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" });
    const { client, calls } = scriptedClient({});
    const count = notified;
    await expect(sendChatMessage(client, "supervisor", "hi", "t1")).resolves.toEqual({
      ok: false,
      code: "turn-in-flight",
      message: "a turn is already running on this thread",
    });
    expect(calls).toEqual([]);
    expect(notified).toBe(count);
    expect(getChatThreadState("t1")!.items).toEqual([]);
  });

  it("shows the message at once and keeps a turn that started before the reply", async () => {
    const reply = deferred();
    const { client, calls } = scriptedClient({ chatSend: [reply] });
    const outcome = sendChatMessage(client, "agent-1", "hello", "t1");
    expect(getChatThreadState("t1")!.items).toMatchObject([{ kind: "local-operator", text: "hello" }]);
    expect(calls).toEqual([["chatSend", "agent-1", "hello", "t1"]]);

    applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" });
    reply.resolve({ threadId: "t1", sessionId: "s1", messageId: 41, warning: "soft cap" });
    await expect(outcome).resolves.toEqual({ ok: true, threadId: "t1" });

    const thread = getChatThreadState("t1")!;
    expect(thread).toMatchObject({ inFlight: true, lastSentSeq: 41, notice: "soft cap", target: "agent-1" });
    expect(thread.pendingTurn?.runId).toBe("r1");
    expect(thread.items).toHaveLength(1);

    // The next send's reply has no warning, which clears the notice.
    applyChatEvent({ type: "chat.turn.finished", threadId: "t1", runId: "r1", outcome: "completed" });
    const next = scriptedClient({ chatSend: [{ threadId: "t1", messageId: 43 }] });
    await sendChatMessage(next.client, "agent-1", "again", "t1");
    expect(getChatThreadState("t1")).not.toHaveProperty("notice");
  });

  it("moves the message to the thread the runtime ran it on", async () => {
    const { client } = scriptedClient({ chatSend: [{ threadId: "t2", messageId: 7 }] });
    await expect(sendChatMessage(client, "supervisor", "hi", "t1")).resolves.toEqual({ ok: true, threadId: "t2" });
    expect(getChatThreadState("t1")).toMatchObject({ inFlight: false, items: [{ kind: "local-operator", text: "hi" }] });
    expect(getChatThreadState("t2")).toMatchObject({ inFlight: true, lastSentSeq: 7, items: [{ kind: "local-operator", text: "hi" }] });
  });

  it("rolls back exactly its own message on rejection and leaves an error in its place", async () => {
    const first = scriptedClient({ chatSend: [{ threadId: "t1", messageId: 1 }] });
    await sendChatMessage(first.client, "agent-1", "same", "t1");
    applyChatEvent({ type: "chat.turn.finished", threadId: "t1", outcome: "completed", text: "first reply" });

    const reply = deferred();
    const { client } = scriptedClient({ chatSend: [reply] });
    const outcome = sendChatMessage(client, "agent-1", "same", "t1");
    // A turn of an earlier run finishes while the send waits; its row must survive the rollback.
    applyChatEvent({ type: "chat.turn.finished", threadId: "t1", runId: "r0", outcome: "completed", text: "late" });
    reply.reject(new Error('agent "agent-1": this thread reached its daily token ceiling'));
    await expect(outcome).resolves.toEqual({
      ok: false,
      code: "thread-ceiling-exhausted",
      message: 'agent "agent-1": this thread reached its daily token ceiling',
    });
    const items = getChatThreadState("t1")!.items;
    expect(items.map((i) => i.kind)).toEqual(["local-operator", "row", "row", "local-error"]);
    expect(items[2]).toMatchObject({ row: { content: "late" } });
    expect(items[3]).toMatchObject({ code: "thread-ceiling-exhausted", retryTarget: "agent-1" });
    expect(getChatThreadState("t1")!.inFlight).toBe(false);
  });

  it("takes the text of a rejection that is not an error object", async () => {
    const { client } = scriptedClient({ chatSend: ["sidecar connection closed"] });
    await expect(sendChatMessage(client, "supervisor", "x", "t1")).resolves.toEqual({
      ok: false,
      code: null,
      message: "sidecar connection closed",
    });
    expect(getChatThreadState("t1")!.items).toEqual([
      { kind: "local-error", code: null, text: "sidecar connection closed", at: expect.any(Number) },
    ]);
  });
});

describe("mergeChatHistory and the settle rule", () => {
  async function sentWithSeq(seq: number) {
    const { client } = scriptedClient({ chatSend: [{ threadId: "t1", messageId: seq }] });
    await sendChatMessage(client, "supervisor", "q", "t1");
  }

  it.each([
    ["an assistant row after the sent message", [row(5, "operator"), row(6, "assistant")], false],
    ["an aborted row after the sent message", [row(5, "operator"), row(6, "aborted")], false],
    ["only rows up to the sent message", [row(4, "assistant"), row(5, "operator")], true],
    ["a later row of another role", [row(5, "operator"), row(6, "tool")], true],
  ])("%s", async (_name, rows, stillInFlight) => {
    await sentWithSeq(5);
    mergeChatHistory("t1", rows);
    expect(getChatThreadState("t1")!.inFlight).toBe(stillInFlight);
  });

  it("settles on the pending turn's run id whatever the sequence", async () => {
    applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" });
    mergeChatHistory("t1", [row(1, "assistant", { runId: "other" })]);
    expect(getChatThreadState("t1")!.pendingTurn).toBeDefined();
    mergeChatHistory("t1", [row(1, "assistant", { runId: "r1" })]);
    expect(getChatThreadState("t1")).toMatchObject({ inFlight: false });
    expect(getChatThreadState("t1")!.pendingTurn).toBeUndefined();
  });

  it("keeps local errors after the runtime's rows and drops local messages and usage", async () => {
    const failing = scriptedClient({ chatSend: [new Error("e1"), new Error("e2")] });
    await sendChatMessage(failing.client, "supervisor", "a", "t1");
    await sendChatMessage(failing.client, "supervisor", "b", "t1");
    await sentWithSeq(5);
    applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" });
    applyChatEvent({ type: "chat.turn.finished", threadId: "t1", runId: "r1", outcome: "completed", text: "hi", usage: { inputTokens: 1, outputTokens: 2 } });

    mergeChatHistory("t1", [row(5, "operator"), row(6, "assistant", { runId: "r1" })]);
    const items = getChatThreadState("t1")!.items;
    expect(items).toEqual([
      { kind: "row", row: row(5, "operator") },
      { kind: "row", row: row(6, "assistant", { runId: "r1" }) },
      expect.objectContaining({ kind: "local-error", text: "e1" }),
      expect.objectContaining({ kind: "local-error", text: "e2" }),
    ]);
  });
});

describe("history loads", () => {
  it("marks the thread hydrated after merging and recovers its pending questions", async () => {
    applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" });
    applyChatEvent({ type: "chat.turn.started", runId: "r2", threadId: "t2" });
    applyChatEvent({ type: "question.asked", runId: "r1", questionId: "known", question: "?" });
    const { client, calls } = scriptedClient({
      chatHistory: [{ rows: [row(1, "operator")] }],
      pendingQuestions: [
        [
          { id: "q1", runId: "r1", question: "Pick", options: [{ label: "A" }] },
          { id: "q2", runId: "r2", question: "other thread" },
          { id: "known", runId: "r1", question: "already shown" },
          { id: 7, runId: "r1", question: "bad id" },
          { id: "q3", runId: "unknown-run", question: "?" },
        ],
      ],
    });
    await loadChatHistory(client, "t1", 60);
    expect(calls).toEqual([["chatHistory", "t1", 60], ["pendingQuestions"], ["pendingApprovals"]]);
    expect(getChatThreadState("t1")).toMatchObject({ hydrated: true, items: [{ kind: "row" }] });
    expect(chatStore.questionCards.map((c) => c.questionId)).toEqual(["known", "q1"]);
    expect(chatStore.questionCards[1]!.request).toEqual({
      type: "question.asked",
      questionId: "q1",
      id: "q1",
      runId: "r1",
      question: "Pick",
      options: [{ label: "A" }],
    });
  });

  it("leaves a thread unhydrated when the history fails and ignores a failing question lookup", async () => {
    const failing = scriptedClient({ chatHistory: [new Error("offline")] });
    await expect(loadChatHistory(failing.client, "t1", 60)).rejects.toThrow("offline");
    expect(getChatThreadState("t1")?.hydrated ?? false).toBe(false);

    const ok = scriptedClient({ chatHistory: [{ rows: [] }], pendingQuestions: [new Error("nope")] });
    await expect(loadChatHistory(ok.client, "t1")).resolves.toBeUndefined();
    expect(ok.calls[0]).toEqual(["chatHistory", "t1"]);
    expect(getChatThreadState("t1")!.hydrated).toBe(true);
  });

  it("merges no history answer older than one already merged, so a final reply stays shown", async () => {
    const slowPoll = deferred();
    const { client, calls } = scriptedClient({
      chatHistory: [slowPoll, { rows: [row(1, "operator"), row(2, "assistant")] }],
      pendingQuestions: [[]],
    });
    const poll = loadChatHistory(client, "t1", 60);
    await loadChatHistory(client, "t1", 60);
    const merged = getChatThreadState("t1")!;
    slowPoll.resolve({ rows: [row(1, "operator")] });
    await poll;
    expect(getChatThreadState("t1")).toBe(merged);
    expect(merged.items).toHaveLength(2);
    expect(calls.filter(([method]) => method === "pendingQuestions")).toHaveLength(1);
  });

  it("after a reload offers the pending approval of a run the history names, and no other thread's", async () => {
    const approval = { id: "r1-a1", runId: "r1", agentId: "supervisor", severity: "warning", title: "Approve order_place" };
    const { client } = scriptedClient({
      chatHistory: [{ rows: [row(1, "operator", { runId: "r1" }), row(2, "aborted", { runId: "r1", content: "[turn aborted: runtime restarted]" })] }],
      pendingQuestions: [[]],
      pendingApprovals: [[approval, { ...approval, id: "r9-a1", runId: "r9" }, { ...approval, id: "no-run", runId: undefined }]],
    });
    await loadChatHistory(client, "t1");
    expect(chatStore.cards).toEqual([{ approvalId: "r1-a1", threadId: "t1", request: { type: "approval.requested", approvalId: "r1-a1", ...approval } }]);
    expect(getChatThreadState("t1")!.items.map((item) => (item.kind === "row" ? item.row.role : item.kind))).toEqual(["operator", "aborted"]);
  });

  it.each([[[]], [{ questions: [] }], [null]])("recovers nothing from %j and notifies nobody", async (answer) => {
    const { client } = scriptedClient({ pendingQuestions: [answer] });
    const count = notified;
    await recoverPendingQuestions(client, "t1");
    expect(notified).toBe(count);
  });
});

describe("retryChatTurn", () => {
  it("retries, merges the whole history and queues the turn", async () => {
    const { client, calls } = scriptedClient({
      chatRetry: [{ threadId: "t1", messageId: 9 }, { messageId: 12 }],
      chatHistory: [{ rows: [row(8, "operator")] }, { rows: [row(11, "operator", { content: "edited" })] }],
    });
    await expect(retryChatTurn(client, "t1")).resolves.toEqual({ ok: true });
    expect(getChatThreadState("t1")).toMatchObject({ inFlight: true, lastSentSeq: 9, items: [{ row: { seq: 8 } }] });
    await expect(retryChatTurn(client, "t1", "edited")).resolves.toEqual({
      ok: false,
      code: "turn-in-flight",
      message: "a turn is already running on this thread",
    });
    applyChatEvent({ type: "chat.turn.finished", threadId: "t1", outcome: "completed" });
    await retryChatTurn(client, "t1", "edited");
    expect(calls).toEqual([
      ["chatRetry", "t1"],
      ["chatHistory", "t1"],
      ["chatRetry", "t1", "edited"],
      ["chatHistory", "t1"],
    ]);
    expect(getChatThreadState("t1")!.lastSentSeq).toBe(12);
  });

  it.each([
    ["the retry", { chatRetry: [new Error("chat: unknown thread t1")] }],
    ["the history", { chatRetry: [{ messageId: 3 }], chatHistory: [new Error("chat: unknown thread t1")] }],
  ])("adds an error without a retry target when %s fails, keeping the items shown", async (_name, script) => {
    mergeChatHistory("t1", [row(1, "operator")]);
    const { client } = scriptedClient(script);
    await expect(retryChatTurn(client, "t1")).resolves.toMatchObject({ ok: false, code: "thread-target-mismatch" });
    const thread = getChatThreadState("t1")!;
    expect(thread.inFlight).toBe(false);
    expect(thread.items).toEqual([{ kind: "row", row: row(1, "operator") }, expect.objectContaining({ kind: "local-error" })]);
    expect(thread.items[1]).not.toHaveProperty("retryTarget");
  });
  it("leaves a turn that started streaming during a failed retry in flight until it finishes", async () => {
    const history = deferred();
    const { client } = scriptedClient({ chatRetry: [{ messageId: 3 }], chatHistory: [history] });
    const outcome = retryChatTurn(client, "t1");
    await Promise.resolve();
    applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" });
    history.reject(new Error("sidecar connection closed"));
    await expect(outcome).resolves.toMatchObject({ ok: false, code: null });
    expect(getChatThreadState("t1")).toMatchObject({ inFlight: true, pendingTurn: { runId: "r1" } });
    applyChatEvent({ type: "chat.turn.finished", threadId: "t1", runId: "r1", outcome: "completed" });
    expect(getChatThreadState("t1")!.inFlight).toBe(false);
  });
});

describe("thread list operations", () => {
  it("lists unarchived threads newest first, keeping the runtime's order for equal times", async () => {
    const t = (threadId: string, updatedAt: number, archived = false) => ({ threadId, sessionId: "s", target: "supervisor", title: null, archived, updatedAt, spentToday: 0 });
    const { client, calls } = scriptedClient({
      chatSessions: [{ threads: [t("a", 1), t("b", 3), t("c", 2, true), t("d", 3)] }, {}, new Error("down")],
    });
    await refreshChatThreads(client);
    expect(calls[0]).toEqual(["chatSessions"]);
    expect(chatStore.threads.map((s) => s.threadId)).toEqual(["b", "d", "a"]);
    await refreshChatThreads(client);
    expect(chatStore.threads).toEqual([]);
    const before = chatStore.threads;
    await expect(refreshChatThreads(client)).rejects.toThrow("down");
    expect(chatStore.threads).toBe(before);
  });

  it("keeps the summaries an answer did not change, and leaves the store alone when nothing changed", async () => {
    const t = (threadId: string, title: string | null, updatedAt = 1) => ({ threadId, sessionId: "s", target: "supervisor", title, archived: false, updatedAt, spentToday: 0 });
    const { client } = scriptedClient({
      chatSessions: [{ threads: [t("a", "A"), t("b", "B")] }, { threads: [t("a", "A"), t("b", "B")] }, { threads: [t("a", "A"), t("b", "B2")] }],
    });
    await refreshChatThreads(client);
    const [a, b] = chatStore.threads;
    const list = chatStore.threads;
    const count = notified;
    await refreshChatThreads(client);
    expect(chatStore.threads).toBe(list);
    expect(notified).toBe(count);
    await refreshChatThreads(client);
    expect(notified).toBe(count + 1);
    expect(chatStore.threads[0]).toBe(a);
    expect(chatStore.threads[1]).not.toBe(b);
    expect(chatStore.threads[1]).toMatchObject({ threadId: "b", title: "B2" });
  });

  it("lets only the first opening of the list share the start's load, and asks again when that load failed", async () => {
    const t = (threadId: string) => ({ threadId, sessionId: "s", target: "supervisor", title: null, archived: false, updatedAt: 1, spentToday: 0 });
    const { client, calls } = scriptedClient({
      chatSessions: [{ threads: [t("a")] }, { threads: [t("a"), t("b")] }, new Error("down"), { threads: [t("c")] }, { threads: [t("d")] }],
    });
    const start = loadStartChatThreads(client);
    await refreshChatThreadsOnOpen(client);
    await start;
    expect(calls).toHaveLength(1);
    expect(chatStore.threads.map((s) => s.threadId)).toEqual(["a"]);
    await refreshChatThreadsOnOpen(client);
    expect(calls).toHaveLength(2);
    expect(chatStore.threads.map((s) => s.threadId)).toEqual(["a", "b"]);

    const failed = loadStartChatThreads(client).catch(() => undefined);
    await refreshChatThreadsOnOpen(client);
    await failed;
    expect(calls).toHaveLength(4);
    expect(chatStore.threads.map((s) => s.threadId)).toEqual(["c"]);

    void loadStartChatThreads(scriptedClient({ chatSessions: [{ threads: [] }] }).client);
    endChatThreadsStart();
    await refreshChatThreadsOnOpen(client);
    expect(calls).toHaveLength(5);
  });

  it("drops a list answer older than the one already shown, so an archived thread stays gone", async () => {
    const t = (threadId: string, updatedAt: number) => ({ threadId, sessionId: "s", target: "supervisor", title: null, archived: false, updatedAt, spentToday: 0 });
    const early = deferred();
    const { client } = scriptedClient({
      chatSessions: [early, { threads: [t("t2", 1)] }],
      chatArchive: [{ archived: true }],
    });
    const startup = refreshChatThreads(client);
    await archiveChatThread(client, "t1");
    expect(chatStore.threads.map((s) => s.threadId)).toEqual(["t2"]);
    const count = notified;
    early.resolve({ threads: [t("t1", 2), t("t2", 1)] });
    await startup;
    expect(chatStore.threads.map((s) => s.threadId)).toEqual(["t2"]);
    expect(notified).toBe(count);
  });

  it("leaves a thread archived during its turn out of the list when the turn finishes", async () => {
    applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" });
    const { client } = scriptedClient({ chatArchive: [{ archived: true }], chatSessions: [{ threads: [] }] });
    await archiveChatThread(client, "t1");
    applyChatEvent({ type: "chat.turn.finished", threadId: "t1", runId: "r1", outcome: "completed", text: "done" });
    expect(chatStore.threads).toEqual([]);
    expect(getChatThreadState("t1")).toMatchObject({ inFlight: false, items: [{ kind: "row", row: { content: "done" } }] });
  });

  it("renames and archives, then reloads the list; a refused call reloads nothing", async () => {
    const { client, calls } = scriptedClient({
      chatRename: [{ renamed: true }, new Error("chat.rename title must be 1..120 characters after trimming")],
      chatArchive: [{ archived: true }],
      chatSessions: [{ threads: [] }, { threads: [] }],
    });
    await renameChatThread(client, "t1", "  spaced  ");
    await expect(renameChatThread(client, "t1", " ")).rejects.toThrow("1..120");
    await archiveChatThread(client, "t1");
    expect(calls).toEqual([
      ["chatRename", "t1", "  spaced  "],
      ["chatSessions"],
      ["chatRename", "t1", " "],
      ["chatArchive", "t1"],
      ["chatSessions"],
    ]);
  });

  it("dismisses a thread's notice", async () => {
    const { client } = scriptedClient({ chatSend: [{ threadId: "t1", messageId: 1, warning: "w" }] });
    await sendChatMessage(client, "supervisor", "x", "t1");
    dismissChatNotice("t1");
    expect(getChatThreadState("t1")).not.toHaveProperty("notice");
  });
});

describe("error mapping", () => {
  it.each([
    ["a turn is already running on this thread — wait for it to finish (or chat.stop it) before sending again", "turn-in-flight"],
    ["this thread reached its daily token ceiling (200000)", "thread-ceiling-exhausted"],
    ['agent "a1" reached its daily token ceiling', "target-ceiling-exhausted"],
    ['thread t1 belongs to target "a1", not the requested target "supervisor"', "thread-target-mismatch"],
    ["chat: unknown thread t9", "thread-target-mismatch"],
    ['thread t1 belongs to target "a1" and this thread reached its daily token ceiling', "thread-ceiling-exhausted"],
    ["Already Running On This Thread", null],
    ["network down", null],
  ])("%s", (text, code) => {
    expect(classifyChatError(text)).toBe(code);
  });

  it("words known codes itself and wraps other texts", () => {
    const t = (key: string, vars?: Record<string, unknown>) => (vars ? `${key}(${JSON.stringify(vars)})` : key);
    expect(chatErrorText({ code: "target-ceiling-exhausted", message: "raw" }, t)).toBe("chat.error.targetCeiling");
    expect(chatErrorText({ code: "turn-in-flight", message: "raw" }, t)).toBe("chat.error.turnInFlight");
    expect(chatErrorText({ code: "thread-ceiling-exhausted", message: "raw" }, t)).toBe("chat.error.threadCeiling");
    expect(chatErrorText({ code: "thread-target-mismatch", message: "raw" }, t)).toBe("chat.error.mismatch");
    expect(chatErrorText({ code: null, message: "raw" }, t)).toBe('chat.error.generic({"message":"raw"})');
  });
});
