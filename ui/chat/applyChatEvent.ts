// Applies the runtime's pushed notifications to the chat store. The bridge guarantees only an object
// with a string `type`; a payload of a known type whose fields are not what the runtime sends (a
// non-string `text`, a missing `runId`) is dropped like an event of another run, never thrown on.

import {
  bindRunToThread,
  chatStore,
  isThreadArchived,
  nextLocalSeq,
  notifyChatStore,
  setApprovalCards,
  setChatThreads,
  setQuestionCards,
  threadOfRun,
  threadStateForUpdate,
  unbindRun,
  updateThreadState,
} from "./chatStore";
import type {
  ChatEventPayload,
  ChatItem,
  ChatThreadSummary,
  ChatUsage,
  PendingTurn,
} from "./chatTypes";

function text(value: unknown): string | undefined {
  return typeof value === "string" ? value : undefined;
}

function num(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

/** Applies one pushed runtime event; returns nothing. */
export function applyChatEvent(event: ChatEventPayload): void {
  if (typeof event !== "object" || event === null) return;
  switch (event.type) {
    case "chat.turn.started":
      return turnStarted(event);
    case "message.delta":
      return messageDelta(event);
    case "tool.start":
      return toolStart(event);
    case "tool.end":
      return toolEnd(event);
    case "chat.turn.finished":
      return turnFinished(event);
    case "chat.thread.titled":
      return threadTitled(event);
    case "approval.requested":
      return approvalRequested(event);
    case "approval.resolved":
      return approvalResolved(event);
    case "question.asked":
      return questionAsked(event);
    case "question.answered":
      return questionAnswered(event);
    default:
      return;
  }
}

function turnStarted(event: ChatEventPayload): void {
  const runId = text(event.runId);
  const threadId = text(event.threadId);
  if (runId === undefined || threadId === undefined) return;
  bindRunToThread(runId, threadId);
  updateThreadState(threadId, {
    pendingTurn: { runId, delta: "", tools: [], startedAt: Date.now() },
    inFlight: true,
    queuedAt: undefined,
  });
  notifyChatStore();
}

/** The thread and pending turn that the event's run streams into, or nothing when it is not ours. */
function streamingTurnOf(event: ChatEventPayload): { threadId: string; turn: PendingTurn } | undefined {
  const runId = text(event.runId);
  if (runId === undefined) return undefined;
  const threadId = threadOfRun(runId);
  if (threadId === undefined) return undefined;
  const turn = chatStore.byThread.get(threadId)?.pendingTurn;
  if (!turn || turn.runId !== runId) return undefined;
  return { threadId, turn };
}

function messageDelta(event: ChatEventPayload): void {
  const piece = text(event.text);
  const streaming = streamingTurnOf(event);
  if (piece === undefined || !streaming) return;
  const { threadId, turn } = streaming;
  updateThreadState(threadId, { pendingTurn: { ...turn, delta: turn.delta + piece } });
  notifyChatStore();
}

function toolStart(event: ChatEventPayload): void {
  const toolCallId = text(event.toolCallId);
  const tool = text(event.tool);
  const streaming = streamingTurnOf(event);
  if (toolCallId === undefined || tool === undefined || !streaming) return;
  const { threadId, turn } = streaming;
  const call = { toolCallId, tool, summary: text(event.summary) ?? "", input: event.input, done: false };
  updateThreadState(threadId, { pendingTurn: { ...turn, tools: [...turn.tools, call] } });
  notifyChatStore();
}

function toolEnd(event: ChatEventPayload): void {
  const toolCallId = text(event.toolCallId);
  const streaming = streamingTurnOf(event);
  if (toolCallId === undefined || typeof event.ok !== "boolean" || !streaming) return;
  const { threadId, turn } = streaming;
  const ok = event.ok;
  const summary = text(event.summary);
  const tools = turn.tools.map((call) =>
    call.toolCallId === toolCallId
      ? { ...call, done: true, ok, output: event.output, summary: summary ?? call.summary }
      : call,
  );
  updateThreadState(threadId, { pendingTurn: { ...turn, tools } });
  notifyChatStore();
}

function usageOf(value: unknown): ChatUsage | undefined {
  if (typeof value !== "object" || value === null) return undefined;
  const usage = value as Record<string, unknown>;
  const inputTokens = num(usage.inputTokens);
  const outputTokens = num(usage.outputTokens);
  if (inputTokens === undefined || outputTokens === undefined) return undefined;
  return { inputTokens, outputTokens };
}

function turnFinished(event: ChatEventPayload): void {
  // The event names its thread itself, so a turn that began before a reload still ends in place.
  const threadId = text(event.threadId);
  const outcome = text(event.outcome);
  if (threadId === undefined || outcome === undefined) return;
  const runId = text(event.runId);
  const now = Date.now();
  const usage = usageOf(event.usage);
  const item: ChatItem = {
    kind: "row",
    row: {
      sessionId: text(event.sessionId) ?? "",
      seq: nextLocalSeq(),
      role: outcome === "completed" ? "assistant" : "aborted",
      content: text(event.text) ?? `[turn ${outcome}]`,
      ...(runId !== undefined ? { runId } : {}),
      createdAt: now,
    },
    ...(usage ? { usage } : {}),
  };
  const current = threadStateForUpdate(threadId);
  const next = updateThreadState(threadId, {
    items: [...current.items, item],
    pendingTurn: undefined,
    inFlight: false,
  });
  if (runId !== undefined) unbindRun(runId);
  touchThread(threadId, next.target ?? "", now);
  notifyChatStore();
}

/**
 * Moves the thread's summary to the top with `updatedAt` now, making a minimal one when unlisted, unless
 * the thread was archived here (the list no longer shows it).
 */
function touchThread(threadId: string, target: string, now: number): void {
  const listed = chatStore.threads.find((summary) => summary.threadId === threadId);
  if (!listed && isThreadArchived(threadId)) return;
  const base: ChatThreadSummary = listed ?? {
    threadId,
    sessionId: "",
    target,
    title: null,
    archived: false,
    updatedAt: now,
    spentToday: 0,
  };
  setChatThreads([
    { ...base, updatedAt: now },
    ...chatStore.threads.filter((summary) => summary.threadId !== threadId),
  ]);
}

function threadTitled(event: ChatEventPayload): void {
  const threadId = text(event.threadId);
  const title = text(event.title);
  if (threadId === undefined || title === undefined) return;
  if (!chatStore.threads.some((summary) => summary.threadId === threadId)) return;
  setChatThreads(
    chatStore.threads.map((summary) => (summary.threadId === threadId ? { ...summary, title } : summary)),
  );
  notifyChatStore();
}

/** The thread of a card-making event: only runs this page saw start can be placed. */
function cardThreadOf(event: ChatEventPayload): string | undefined {
  const runId = text(event.runId);
  return runId === undefined ? undefined : threadOfRun(runId);
}

function approvalRequested(event: ChatEventPayload): void {
  const approvalId = text(event.approvalId);
  const threadId = cardThreadOf(event);
  if (approvalId === undefined || threadId === undefined) return;
  setApprovalCards([...chatStore.cards, { approvalId, threadId, request: event }]);
  notifyChatStore();
}

function approvalResolved(event: ChatEventPayload): void {
  const approvalId = text(event.approvalId);
  const decision = text(event.decision);
  const resolvedBy = text(event.resolvedBy);
  if (approvalId === undefined || decision === undefined || resolvedBy === undefined) return;
  const index = chatStore.cards.findIndex((card) => card.approvalId === approvalId);
  if (index < 0) return;
  const cards = [...chatStore.cards];
  cards[index] = { ...cards[index]!, resolved: { decision, resolvedBy } };
  setApprovalCards(cards);
  notifyChatStore();
}

function questionAsked(event: ChatEventPayload): void {
  const questionId = text(event.questionId);
  const threadId = cardThreadOf(event);
  if (questionId === undefined || threadId === undefined) return;
  setQuestionCards([...chatStore.questionCards, { questionId, threadId, request: event }]);
  notifyChatStore();
}

function questionAnswered(event: ChatEventPayload): void {
  const questionId = text(event.questionId);
  const resolvedBy = text(event.resolvedBy);
  if (questionId === undefined || resolvedBy === undefined) return;
  const index = chatStore.questionCards.findIndex((card) => card.questionId === questionId);
  if (index < 0) return;
  const selectedIndex = num(event.selectedIndex);
  const freeform = text(event.freeform);
  const cards = [...chatStore.questionCards];
  cards[index] = {
    ...cards[index]!,
    answered: {
      resolvedBy,
      ...(selectedIndex !== undefined ? { selectedIndex } : {}),
      ...(freeform !== undefined ? { freeform } : {}),
    },
  };
  setQuestionCards(cards);
  notifyChatStore();
}
