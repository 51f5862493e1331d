// The chat's operations on the runtime. Pushed events interleave with every await here, so each
// operation reads the thread's state afresh after each await and changes only the fields it names;
// it never writes back a copy it read before.

import type { ChatClient } from "./chatClient";
import { errorText } from "../kit";
import { classifyChatError, type ChatSendOutcome } from "./chatErrors";
import {
  chatStore,
  markThreadArchived,
  notifyChatStore,
  setApprovalCards,
  setChatThreads,
  setQuestionCards,
  threadOfRun,
  threadStateForUpdate,
  updateThreadState,
} from "./chatStore";
import type {
  ApprovalCardState,
  ChatEventPayload,
  ChatItem,
  ChatLocalErrorItem,
  ChatLocalOperatorItem,
  ChatRow,
  ChatThreadSummary,
  PendingTurn,
  QuestionCardState,
} from "./chatTypes";

export const turnInFlightMessage = "a turn is already running on this thread";

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function field(reply: unknown, name: string): unknown {
  return isRecord(reply) ? reply[name] : undefined;
}

// Refreshes overlap (the App, the list screen, a rename or archive each start one), and replies may
// come back out of order: an answer older than the one already applied would bring back a thread
// that was archived in between, so it is dropped.
let refreshesStarted = 0;
let newestRefreshApplied = 0;

/** Reloads the thread list: archived threads dropped, newest first (ties keep the runtime's order). */
export async function refreshChatThreads(client: Pick<ChatClient, "chatSessions">): Promise<void> {
  const ticket = ++refreshesStarted;
  const reply = await client.chatSessions();
  if (ticket < newestRefreshApplied) return;
  newestRefreshApplied = ticket;
  const listed = field(reply, "threads");
  const threads = (Array.isArray(listed) ? listed : [])
    .filter((entry): entry is ChatThreadSummary => isRecord(entry) && typeof entry.threadId === "string")
    .filter((summary) => summary.archived !== true);
  const updatedAt = (summary: ChatThreadSummary) => (typeof summary.updatedAt === "number" ? summary.updatedAt : 0);
  // Array sort is stable, so equal times keep the runtime's order.
  threads.sort((a, b) => updatedAt(b) - updatedAt(a));
  const kept = keepUnchangedSummaries(chatStore.threads, threads);
  // An answer that changes nothing leaves the store as it is: no list or row renders again for it.
  if (kept === chatStore.threads) return;
  setChatThreads(kept);
  notifyChatStore();
}

// The App asks for the thread list as the page starts; the chat list screen shown in the first main layout
// would ask again in the same moment and copy the same few thousand threads twice, so it takes the App's
// answer instead. Only that first layout may: any later opening of the screen asks afresh.
let startList: { client: unknown; answer: Promise<void> } | null = null;

/** The thread list's load at page start; the chat list screen of the first main layout shares it. */
export function loadStartChatThreads(client: Pick<ChatClient, "chatSessions">): Promise<void> {
  const answer = refreshChatThreads(client);
  startList = { client, answer };
  return answer;
}

/** Ends the sharing of the start's load: called once the first main layout (or the onboarding) is up. */
export function endChatThreadsStart(): void {
  startList = null;
}

/** The chat list screen's load as it opens: the start's load when it opens with the first main layout. */
export function refreshChatThreadsOnOpen(client: Pick<ChatClient, "chatSessions">): Promise<void> {
  const start = startList;
  startList = null;
  // A start load that failed is asked again, as the screen's own load would have been.
  if (start && start.client === client) return start.answer.catch(() => refreshChatThreads(client));
  return refreshChatThreads(client);
}

function sameFields(a: Record<string, unknown>, b: Record<string, unknown>): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => Object.is(a[key], b[key]) && Object.prototype.hasOwnProperty.call(b, key));
}

/**
 * The new list with every summary equal to the one held before replaced by that one, so memoised rows of
 * unchanged threads are not rendered again; the list held before when nothing at all changed.
 */
function keepUnchangedSummaries(before: readonly ChatThreadSummary[], after: ChatThreadSummary[]): readonly ChatThreadSummary[] {
  const held = new Map(before.map((summary) => [summary.threadId, summary]));
  let changed = before.length !== after.length;
  const kept = after.map((summary, index) => {
    const old = held.get(summary.threadId);
    const same = old !== undefined && sameFields(old, summary);
    if (!same || before[index] !== old) changed = true;
    return same ? old : summary;
  });
  return changed ? kept : before;
}

/** The settle rule: whether a history row shows that the thread's turn has ended. */
export function rowSettlesTurn(row: ChatRow, pendingTurn: PendingTurn | undefined, lastSentSeq: number | undefined): boolean {
  if (row.role !== "assistant" && row.role !== "aborted") return false;
  if (pendingTurn && row.runId === pendingTurn.runId) return true;
  return lastSentSeq !== undefined && typeof row.seq === "number" && row.seq > lastSentSeq;
}

/** The rows of a `chat.history` answer; an answer without a list holds none. */
export function chatHistoryRows(reply: unknown): ChatRow[] {
  const rows = field(reply, "rows");
  return Array.isArray(rows) ? rows.filter((row): row is ChatRow => isRecord(row)) : [];
}

/**
 * Replaces the thread's items by the runtime's rows, keeping this page's local errors after them; a
 * row that settles the turn ends the in-flight state even when no finished event arrived.
 */
export function mergeChatHistory(threadId: string, rows: readonly ChatRow[]): void {
  const before = threadStateForUpdate(threadId);
  const localErrors = before.items.filter((item) => item.kind === "local-error");
  const items: ChatItem[] = [...rows.map((row): ChatItem => ({ kind: "row", row })), ...localErrors];
  const settled = rows.some((row) => rowSettlesTurn(row, before.pendingTurn, before.lastSentSeq));
  updateThreadState(threadId, settled ? { items, pendingTurn: undefined, inFlight: false } : { items });
  notifyChatStore();
}

// Loads of one thread overlap too (the thread view's poll, loading older rows, a retry), and an
// answer older than one already merged would take back rows the thread showed, such as a final reply.
const historyLoadsStarted = new Map<string, number>();
const newestHistoryMerged = new Map<string, number>();

/** The thread's rows, or undefined when a load started later has already been merged. */
async function newerHistoryRows(
  client: Pick<ChatClient, "chatHistory">,
  threadId: string,
  limit?: number,
): Promise<ChatRow[] | undefined> {
  const ticket = (historyLoadsStarted.get(threadId) ?? 0) + 1;
  historyLoadsStarted.set(threadId, ticket);
  const reply = limit === undefined ? await client.chatHistory(threadId) : await client.chatHistory(threadId, limit);
  if (ticket < (newestHistoryMerged.get(threadId) ?? 0)) return undefined;
  newestHistoryMerged.set(threadId, ticket);
  return chatHistoryRows(reply);
}

/** Loads, merges and marks the thread hydrated; then re-creates its pending questions and approvals. */
export async function loadChatHistory(
  client: Pick<ChatClient, "chatHistory" | "pendingQuestions" | "pendingApprovals">,
  threadId: string,
  limit?: number,
): Promise<void> {
  const rows = await newerHistoryRows(client, threadId, limit);
  // The newer load has merged, marked the thread hydrated and looked for questions already.
  if (rows === undefined) return;
  mergeChatHistory(threadId, rows);
  updateThreadState(threadId, { hydrated: true });
  notifyChatStore();
  try {
    await recoverPendingQuestions(client, threadId);
  } catch {
    // Questions are a convenience on load; their events still arrive while the run goes on.
  }
  try {
    await recoverPendingApprovals(client, threadId, rows);
  } catch {
    // The approvals view of the dashboard still lists them.
  }
}

/**
 * Makes cards for the runtime's pending approvals of the thread's runs: those this page saw start, and
 * those its history names, which is all a page reloaded after a runtime restart knows of them.
 */
export async function recoverPendingApprovals(
  client: Pick<ChatClient, "pendingApprovals">,
  threadId: string,
  rows: readonly ChatRow[],
): Promise<void> {
  const pending = await client.pendingApprovals();
  if (!Array.isArray(pending) || pending.length === 0) return;
  const runsInHistory = new Set(rows.map((row) => row.runId).filter((runId) => typeof runId === "string"));
  const known = new Set(chatStore.cards.map((card) => card.approvalId));
  const made: ApprovalCardState[] = [];
  for (const approval of pending) {
    if (!isRecord(approval)) continue;
    const { runId, id } = approval;
    if (typeof runId !== "string" || (threadOfRun(runId) !== threadId && !runsInHistory.has(runId))) continue;
    if (typeof id !== "string" || known.has(id)) continue;
    const request: ChatEventPayload = { type: "approval.requested", approvalId: id, ...approval };
    made.push({ approvalId: id, threadId, request });
  }
  if (made.length === 0) return;
  setApprovalCards([...chatStore.cards, ...made]);
  notifyChatStore();
}

/** Makes cards for the runtime's pending questions of runs this page knows to belong to the thread. */
export async function recoverPendingQuestions(
  client: Pick<ChatClient, "pendingQuestions">,
  threadId: string,
): Promise<void> {
  const pending = await client.pendingQuestions();
  if (!Array.isArray(pending) || pending.length === 0) return;
  const known = new Set(chatStore.questionCards.map((card) => card.questionId));
  const made: QuestionCardState[] = [];
  for (const question of pending) {
    if (!isRecord(question)) continue;
    const { runId, id } = question;
    if (typeof runId !== "string" || threadOfRun(runId) !== threadId) continue;
    if (typeof id !== "string" || known.has(id)) continue;
    const request: ChatEventPayload = { type: "question.asked", questionId: id, ...question };
    made.push({ questionId: id, threadId, request });
  }
  if (made.length === 0) return;
  setQuestionCards([...chatStore.questionCards, ...made]);
  notifyChatStore();
}

function refusedInFlight(): ChatSendOutcome {
  return { ok: false, code: "turn-in-flight", message: turnInFlightMessage };
}

/**
 * A failed call ends the in-flight state, unless a turn started streaming on the thread meanwhile (a
 * retry whose history reload failed after the runtime took it): that turn still runs and will finish.
 */
function inFlightAfterFailure(threadId: string): boolean {
  return threadStateForUpdate(threadId).pendingTurn !== undefined;
}

function localError(error: unknown, retryTarget?: string): ChatLocalErrorItem {
  const text = errorText(error);
  const code = classifyChatError(text);
  return {
    kind: "local-error",
    code,
    text,
    at: Date.now(),
    ...(code === "thread-ceiling-exhausted" && retryTarget !== undefined ? { retryTarget } : {}),
  };
}

/**
 * Sends a message on an existing thread. The message shows at once as a local item; a refusal takes
 * that very item away again and leaves a local error in its place.
 */
export async function sendChatMessage(
  client: Pick<ChatClient, "chatSend">,
  target: string,
  text: string,
  threadId: string,
): Promise<ChatSendOutcome> {
  if (threadStateForUpdate(threadId).inFlight) return refusedInFlight();
  const sent: ChatLocalOperatorItem = { kind: "local-operator", text, at: Date.now() };
  updateThreadState(threadId, { items: [...threadStateForUpdate(threadId).items, sent] });
  notifyChatStore();

  let reply: unknown;
  try {
    reply = await client.chatSend(target, text, threadId);
  } catch (error) {
    const failure = localError(error, target);
    const items = threadStateForUpdate(threadId).items.filter((item) => item !== sent);
    updateThreadState(threadId, { items: [...items, failure], inFlight: inFlightAfterFailure(threadId) });
    notifyChatStore();
    return { ok: false, code: failure.code, message: failure.text };
  }

  const replyThread = field(reply, "threadId");
  const runningThread = typeof replyThread === "string" ? replyThread : threadId;
  const running = threadStateForUpdate(runningThread);
  const messageId = field(reply, "messageId");
  const warning = field(reply, "warning");
  updateThreadState(runningThread, {
    ...(runningThread !== threadId ? { items: [...running.items, sent] } : {}),
    inFlight: true,
    queuedAt: Date.now(),
    lastSentSeq: typeof messageId === "number" ? messageId : undefined,
    notice: typeof warning === "string" ? warning : undefined,
    target,
  });
  notifyChatStore();
  return { ok: true, threadId: runningThread };
}

/** Runs the thread's last operator message again, or replaces it by `text` and runs that. */
export async function retryChatTurn(
  client: Pick<ChatClient, "chatRetry" | "chatHistory">,
  threadId: string,
  text?: string,
): Promise<ChatSendOutcome> {
  if (threadStateForUpdate(threadId).inFlight) return refusedInFlight();
  let messageId: unknown;
  try {
    const reply = text === undefined ? await client.chatRetry(threadId) : await client.chatRetry(threadId, text);
    messageId = field(reply, "messageId");
    const rows = await newerHistoryRows(client, threadId);
    if (rows !== undefined) mergeChatHistory(threadId, rows);
  } catch (error) {
    // A failed retry never offers a retry target: the thread's target is not known here.
    const failure = localError(error);
    updateThreadState(threadId, {
      items: [...threadStateForUpdate(threadId).items, failure],
      inFlight: inFlightAfterFailure(threadId),
    });
    notifyChatStore();
    return { ok: false, code: failure.code, message: failure.text };
  }
  updateThreadState(threadId, {
    inFlight: true,
    queuedAt: Date.now(),
    lastSentSeq: typeof messageId === "number" ? messageId : undefined,
  });
  notifyChatStore();
  return { ok: true };
}

/** Asks the runtime to stop the turn; the store changes when the runtime reports the turn's end. */
export async function stopChatTurn(client: Pick<ChatClient, "chatStop">, threadId: string): Promise<void> {
  await client.chatStop(threadId);
}

/** Renames with the title exactly as given; the runtime decides which titles it accepts. */
export async function renameChatThread(
  client: Pick<ChatClient, "chatRename" | "chatSessions">,
  threadId: string,
  title: string,
): Promise<void> {
  await client.chatRename(threadId, title);
  await refreshChatThreads(client);
}

/** Archives the thread ("delete" in the UI); it drops out of the reloaded list. */
export async function archiveChatThread(
  client: Pick<ChatClient, "chatArchive" | "chatSessions">,
  threadId: string,
): Promise<void> {
  await client.chatArchive(threadId);
  markThreadArchived(threadId);
  await refreshChatThreads(client);
}

export function dismissChatNotice(threadId: string): void {
  updateThreadState(threadId, { notice: undefined });
  notifyChatStore();
}
