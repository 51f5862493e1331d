// Chat threads and their methods; the turns themselves are played by chatTurn.ts.

import { charCount, refuse, type HandlerTable, type MockContext, type Params } from "./context";
import type { ChatRow, ChatThreadSummary } from "../types";
import { cancelChatTurn, mockChatTurn, type TurnInFlight } from "./chatTurn";

export { mockChatTurn, mockReplyPieces } from "./chatTurn";

export type MockChatThread = ChatThreadSummary & { rows: ChatRow[] };

export type MockChatState = {
  threads: MockChatThread[];
  turns: Map<string, TurnInFlight>;
  autoApprove: boolean;
};

export const threadSoftCap = 20;
const abortedText = "[turn aborted: operator stop]";
const restartAbortedText = "[turn aborted: runtime restarted]";
const turnBusySend =
  "a turn is already running on this thread — wait for it to finish (or chat.stop it) before sending again";
const turnBusyRetry =
  "a turn is already running on this thread — wait for it to finish (or chat.stop it) before retrying";

export function createChatState(now: number): MockChatState {
  const sessionId = "mock-session-1";
  return {
    threads: [
      {
        threadId: "mock-thread-1",
        sessionId,
        target: "supervisor",
        title: "Getting started",
        archived: false,
        updatedAt: now - 55_000,
        spentToday: 0,
        rows: [
          { sessionId, seq: 1, role: "operator", content: "How are my agents doing?", createdAt: now - 60_000 },
          {
            sessionId,
            seq: 2,
            role: "assistant",
            content: "All agents are idle. The paper agent placed two orders today; nothing needs your approval.",
            runId: "mock-chat-run-2",
            createdAt: now - 55_000,
          },
        ],
      },
    ],
    turns: new Map(),
    autoApprove: false,
  };
}

function findThread(ctx: MockContext, threadId: unknown): MockChatThread | undefined {
  return ctx.state.chat.threads.find((t) => t.threadId === threadId);
}

function requireThread(ctx: MockContext, threadId: unknown): MockChatThread {
  return findThread(ctx, threadId) ?? refuse(`chat: unknown thread ${String(threadId)}`);
}

function unarchivedCount(ctx: MockContext, target: string): number {
  return ctx.state.chat.threads.filter((t) => t.target === target && !t.archived).length;
}

function newThread(ctx: MockContext, params: Params) {
  const target = String(params.target);
  const n = ctx.nextSeq();
  const thread: MockChatThread = {
    threadId: `mock-thread-${n}`,
    sessionId: `mock-session-${n}`,
    target,
    title: typeof params.title === "string" ? params.title : null,
    archived: false,
    updatedAt: ctx.clock.now(),
    spentToday: 0,
    rows: [],
  };
  ctx.state.chat.threads.push(thread);
  const count = unarchivedCount(ctx, target);
  const answer: { threadId: string; sessionId: string; warning?: string } = {
    threadId: thread.threadId,
    sessionId: thread.sessionId,
  };
  if (count > threadSoftCap) {
    answer.warning = `target ${target} has ${count} unarchived threads (soft cap ${threadSoftCap}) — archive old threads`;
  }
  return answer;
}

async function send(ctx: MockContext, params: Params) {
  const target = String(params.target);
  const text = String(params.text);
  let thread: MockChatThread | undefined;
  let warning: string | undefined;
  if (params.threadId === undefined || params.threadId === null) {
    thread = ctx.state.chat.threads.filter((t) => t.target === target && !t.archived).at(-1);
    if (!thread) {
      const made = (await ctx.call("chat.new", { target })) as { threadId: string; warning?: string };
      thread = requireThread(ctx, made.threadId);
      warning = made.warning;
    }
  } else {
    thread = requireThread(ctx, params.threadId);
    if (thread.target !== target) {
      refuse(
        `thread ${thread.threadId} belongs to target "${thread.target}", not the requested target "${target}"`,
      );
    }
  }
  if (ctx.state.chat.turns.has(thread.threadId)) refuse(turnBusySend);
  const now = ctx.clock.now();
  const seq = ctx.nextSeq();
  thread.rows.push({ sessionId: thread.sessionId, seq, role: "operator", content: text, createdAt: now });
  thread.updatedAt = now;
  mockChatTurn(ctx, thread, text);
  return { threadId: thread.threadId, sessionId: thread.sessionId, messageId: seq, ...(warning ? { warning } : {}) };
}

function retry(ctx: MockContext, params: Params) {
  const thread = requireThread(ctx, params.threadId);
  if (ctx.state.chat.turns.has(thread.threadId)) refuse(turnBusyRetry);
  const index = thread.rows.map((r) => r.role).lastIndexOf("operator");
  if (index < 0) refuse("chat: nothing to retry — this session has no operator message");
  const now = ctx.clock.now();
  let text: string;
  if (params.text === undefined || params.text === null) {
    text = thread.rows[index]!.content;
    thread.rows.splice(index + 1);
  } else {
    text = String(params.text);
    thread.rows.splice(index);
    thread.rows.push({ sessionId: thread.sessionId, seq: ctx.nextSeq(), role: "operator", content: text, createdAt: now });
  }
  thread.updatedAt = now;
  mockChatTurn(ctx, thread, text);
  return { threadId: thread.threadId, sessionId: thread.sessionId, messageId: ctx.nextSeq() };
}

function stop(ctx: MockContext, params: Params) {
  const thread = requireThread(ctx, params.threadId);
  const turn = ctx.state.chat.turns.get(thread.threadId);
  if (!turn) return { stopped: false };
  ctx.state.chat.turns.delete(thread.threadId);
  cancelChatTurn(ctx, turn);
  thread.rows.push({
    sessionId: thread.sessionId,
    seq: ctx.nextSeq(),
    role: "aborted",
    content: abortedText,
    runId: turn.runId,
    createdAt: ctx.clock.now(),
  });
  ctx.bus.emit({
    type: "chat.turn.finished",
    agentId: thread.target,
    runId: turn.runId,
    threadId: thread.threadId,
    sessionId: thread.sessionId,
    outcome: "aborted",
    text: abortedText,
  });
  return { stopped: true };
}

/**
 * A start after a crash: a thread whose last row is a message whose turn never finished gets the
 * aborted row that turn would have ended with. Its approval, if any, stays pending.
 */
export function closeInterruptedTurns(chat: MockChatState, now: number, nextSeq: () => number): void {
  for (const thread of chat.threads) {
    const last = thread.rows.at(-1);
    if (last?.role !== "operator" || typeof last.runId !== "string") continue;
    thread.rows.push({ sessionId: thread.sessionId, seq: nextSeq(), role: "aborted", content: restartAbortedText, runId: last.runId, createdAt: now });
    thread.updatedAt = now;
  }
}

export function chatHandlers(ctx: MockContext): HandlerTable {
  const chat = () => ctx.state.chat;
  return {
    "chat.sessions": (params) => {
      const target = params?.target;
      // Newest first, and of equal times the later-made first. Threads made in one burst (a seed makes
      // thousands at once) share a few clock readings, and the list keeps our order for equal times: in
      // the order they were made, where the clock ticked would decide the order the list shows.
      const threads = chat()
        .threads.map((thread, made) => ({ thread, made }))
        .filter(({ thread }) => target === undefined || target === null || thread.target === target)
        .sort((a, b) => b.thread.updatedAt - a.thread.updatedAt || b.made - a.made)
        .map(({ thread: { rows: _rows, ...summary } }) => summary);
      return { threads };
    },
    "chat.history": (params) => {
      const thread = requireThread(ctx, params.threadId);
      const limit = params.limit;
      const rows = typeof limit === "number" && limit >= 0 ? thread.rows.slice(Math.max(0, thread.rows.length - limit)) : thread.rows;
      return { rows: rows.map((r) => ({ ...r })) };
    },
    "chat.new": (params) => newThread(ctx, params),
    "chat.send": (params) => send(ctx, params),
    "chat.retry": (params) => retry(ctx, params),
    "chat.stop": (params) => stop(ctx, params),
    "chat.archive": (params) => {
      const thread = findThread(ctx, params.threadId);
      if (!thread) return { archived: false };
      thread.archived = true;
      return { archived: true };
    },
    "chat.rename": (params) => {
      const title = String(params.title ?? "").trim();
      const length = charCount(title);
      if (length < 1 || length > 120) refuse("chat.rename title must be 1..120 characters after trimming");
      const thread = findThread(ctx, params.threadId);
      if (!thread) return { renamed: false };
      thread.title = title;
      return { renamed: true };
    },
    "chat.getAutoApprove": () => ({ enabled: chat().autoApprove }),
    "chat.setAutoApprove": (params) => {
      chat().autoApprove = params.enabled === true;
      return { enabled: chat().autoApprove };
    },
  };
}
