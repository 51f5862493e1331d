// The page-wide chat state: the one piece of UI state that the runtime pushes to. Pushed events
// (applyChatEvent.ts) and the chat operations (chatOperations.ts) write it through the functions below;
// screens read it through the hooks of chatHooks.ts. Nothing of it is stored: it lives until reload.

import { createListenerSet } from "../kit";
import type {
  ApprovalCardState,
  ChatThreadState,
  ChatThreadSummary,
  QuestionCardState,
} from "./chatTypes";

export type ChatStoreFields = {
  /** Listed threads, newest first. */
  threads: readonly ChatThreadSummary[];
  /** One map for the page's life; its entries are replaced, never edited in place. */
  byThread: ReadonlyMap<string, ChatThreadState>;
  /** Approval cards in arrival order, all threads together. */
  cards: readonly ApprovalCardState[];
  /** Question cards in arrival order, all threads together. */
  questionCards: readonly QuestionCardState[];
};

const byThread = new Map<string, ChatThreadState>();
const state: {
  threads: readonly ChatThreadSummary[];
  byThread: Map<string, ChatThreadState>;
  cards: readonly ApprovalCardState[];
  questionCards: readonly QuestionCardState[];
} = { threads: [], byThread, cards: [], questionCards: [] };

/** Read-only view of the store; its fields are replaced (never mutated) on every change. */
export const chatStore: Readonly<ChatStoreFields> = state;

// Which thread a running turn belongs to. Memory only: after a reload the events of a run that
// started earlier cannot be placed, except its `chat.turn.finished`, which names its thread.
const runThreads = new Map<string, string>();
const listeners = createListenerSet();
let localSeq = 0;
// Threads this page archived. Archiving does not stop a running turn, and its later finished event must
// not put the thread back into the list as an unlisted one.
const archivedThreads = new Set<string>();

const defaultThreadState: ChatThreadState = Object.freeze({
  hydrated: false,
  items: Object.freeze([]) as readonly never[],
  inFlight: false,
});

/** Adds a listener called after each visible change; returns the function that removes it. */
export function subscribeChatStore(listener: () => void): () => void {
  return listeners.add(listener);
}

/** The thread's current state, or undefined; no subscription. */
export function getChatThreadState(threadId: string): ChatThreadState | undefined {
  return state.byThread.get(threadId);
}

// ---- writers, for the event applier and the operations only ----

/** Calls every listener once, over the set as it was when notification started. */
export function notifyChatStore(): void {
  listeners.notify();
}

/** The thread's state, created silently as the default state when it has none. */
export function threadStateForUpdate(threadId: string): ChatThreadState {
  let current = state.byThread.get(threadId);
  if (!current) {
    current = defaultThreadState;
    state.byThread.set(threadId, current);
  }
  return current;
}

/**
 * Replaces the thread's state by a new object merged from its current one and the changes. A key
 * given with the value undefined clears that field. Does not notify.
 */
export function updateThreadState(threadId: string, changes: Partial<ChatThreadState>): ChatThreadState {
  const next: ChatThreadState = { ...threadStateForUpdate(threadId), ...changes };
  for (const key of Object.keys(changes) as (keyof ChatThreadState)[]) {
    if (changes[key] === undefined) delete (next as Partial<ChatThreadState>)[key];
  }
  state.byThread.set(threadId, next);
  return next;
}

export function setChatThreads(threads: readonly ChatThreadSummary[]): void {
  state.threads = threads;
}

export function setApprovalCards(cards: readonly ApprovalCardState[]): void {
  state.cards = cards;
}

export function setQuestionCards(cards: readonly QuestionCardState[]): void {
  state.questionCards = cards;
}

export function bindRunToThread(runId: string, threadId: string): void {
  runThreads.set(runId, threadId);
}

export function unbindRun(runId: string): void {
  runThreads.delete(runId);
}

export function threadOfRun(runId: string): string | undefined {
  return runThreads.get(runId);
}

export function markThreadArchived(threadId: string): void {
  archivedThreads.add(threadId);
}

export function isThreadArchived(threadId: string): boolean {
  return archivedThreads.has(threadId);
}

/** The next sequence value for a locally made row: -1, -2, -3 ... shared by all threads. */
export function nextLocalSeq(): number {
  localSeq -= 1;
  return localSeq;
}

/** Empties the store as at page load. Tests only: the page never resets it. */
export function resetChatStoreForTests(): void {
  state.threads = [];
  state.byThread.clear();
  state.cards = [];
  state.questionCards = [];
  runThreads.clear();
  archivedThreads.clear();
  listeners.clear();
  localSeq = 0;
}
