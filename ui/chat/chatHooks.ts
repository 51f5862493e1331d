// External-store hooks over the chat store. Each snapshot is the identical object while nothing it
// covers changed, so useSyncExternalStore never loops and screens that do not show the changed thread
// do not re-render their lists while another thread streams.

import { useSyncExternalStore } from "react";
import { chatStore, subscribeChatStore } from "./chatStore";
import type { ApprovalCardState, ChatThreadState, ChatThreadSummary, QuestionCardState } from "./chatTypes";

export function useChatThreads(): readonly ChatThreadSummary[] {
  return useSyncExternalStore(subscribeChatStore, () => chatStore.threads);
}

export function useChatThreadState(threadId?: string): ChatThreadState | undefined {
  return useSyncExternalStore(subscribeChatStore, () =>
    threadId === undefined ? undefined : chatStore.byThread.get(threadId),
  );
}

const noCards: readonly never[] = Object.freeze([]);

/** Filters a card list by thread, reusing the last result while the source list is the same. */
function perThreadCardCache<Card extends { threadId: string }>(source: () => readonly Card[]) {
  const cache = new Map<string, { from: readonly Card[]; list: readonly Card[] }>();
  return (threadId?: string): readonly Card[] => {
    if (threadId === undefined) return noCards;
    const all = source();
    const hit = cache.get(threadId);
    if (hit && hit.from === all) return hit.list;
    const list = all.filter((card) => card.threadId === threadId);
    cache.set(threadId, { from: all, list });
    return list;
  };
}

const approvalCardsOf = perThreadCardCache<ApprovalCardState>(() => chatStore.cards);
const questionCardsOf = perThreadCardCache<QuestionCardState>(() => chatStore.questionCards);

export function useThreadApprovalCards(threadId?: string): readonly ApprovalCardState[] {
  return useSyncExternalStore(subscribeChatStore, () => approvalCardsOf(threadId));
}

export function useThreadQuestionCards(threadId?: string): readonly QuestionCardState[] {
  return useSyncExternalStore(subscribeChatStore, () => questionCardsOf(threadId));
}

let inFlightSnapshot: ReadonlySet<string> = new Set();

/** The ids of threads in flight; the same set object while its members stay the same. */
export function inFlightThreadIds(): ReadonlySet<string> {
  const now = new Set<string>();
  for (const [threadId, thread] of chatStore.byThread) if (thread.inFlight) now.add(threadId);
  const same = now.size === inFlightSnapshot.size && [...now].every((id) => inFlightSnapshot.has(id));
  if (!same) inFlightSnapshot = now;
  return inFlightSnapshot;
}

export function useInFlightThreads(): ReadonlySet<string> {
  return useSyncExternalStore(subscribeChatStore, inFlightThreadIds);
}
