// The thread view's constants and the pure rules it draws by: which thread a route opens, the title
// and greeting, how a target is labelled, when the pane counts as pinned to its bottom, and the
// elapsed-time text of a running turn.

import { chatRoutePrefix } from "../kit/navigation/routes";
import type { AgentConfig } from "../runtime-client/types";
import type { ChatItem, ChatThreadSummary } from "./chatTypes";

/** Rows asked for by a thread's first history load. */
export const chatHistoryPageSize = 60;
/** Rows added to the history limit by each press of the load-older button. */
export const chatLoadOlderStep = 100;
/** History poll while the thread is in flight. */
export const chatPollIntervalMs = 2000;
/** The pane stays pinned to the bottom while the distance to it is under this. */
export const chatStickToBottomPx = 80;
/** Characters of the first operator message used as a fallback title. */
export const chatTitlePreviewChars = 60;
/** How the target "supervisor" is shown in the pill and the picker. */
export const supervisorLabel = "tavrelin";
export const supervisorTarget = "supervisor";

/** The thread a route opens: the id after "chat:", or none for a new chat. */
export function threadIdOfRoute(route: string): string | undefined {
  return route.startsWith(chatRoutePrefix) ? route.slice(chatRoutePrefix.length) : undefined;
}

/**
 * The text cut to `chatTitlePreviewChars` characters with "…" appended when it was longer. Characters
 * are code points, so an emoji at the cut is kept or dropped whole, never split into half a pair.
 */
export function titlePreview(text: string): string {
  const chars = Array.from(text);
  return chars.length <= chatTitlePreviewChars ? text : `${chars.slice(0, chatTitlePreviewChars).join("")}…`;
}

/** The title of an open thread; undefined when it has neither a title nor an operator row yet. */
export function threadViewTitle(summary: ChatThreadSummary | undefined, items: readonly ChatItem[]): string | undefined {
  if (typeof summary?.title === "string" && summary.title !== "") return summary.title;
  // Local operator items do not count: the title comes only from what the runtime stored.
  for (const item of items) {
    if (item.kind === "row" && item.row.role === "operator" && typeof item.row.content === "string") {
      return titlePreview(item.row.content);
    }
  }
  return undefined;
}

export type GreetingKey = "chat.greeting.morning" | "chat.greeting.afternoon" | "chat.greeting.evening";

export function greetingKey(localHour: number): GreetingKey {
  if (localHour < 12) return "chat.greeting.morning";
  if (localHour < 18) return "chat.greeting.afternoon";
  return "chat.greeting.evening";
}

export type ChatAgent = Pick<AgentConfig, "agentId" | "name" | "venue">;

/** The supervisor's label, else the agent's name when it has one, else the id itself. */
export function chatTargetLabel(target: string, agents: readonly ChatAgent[]): string {
  if (target === supervisorTarget) return supervisorLabel;
  const name = agents.find((agent) => agent.agentId === target)?.name;
  return typeof name === "string" && name !== "" ? name : target;
}

/** Whether a pane scrolled like this follows new content. */
export function isPinnedToBottom(pane: { scrollHeight: number; scrollTop: number; clientHeight: number }): boolean {
  return pane.scrollHeight - pane.scrollTop - pane.clientHeight < chatStickToBottomPx;
}

/** Whole seconds since the start, never negative: 59s, then 1m 0s, 1m 15s. */
export function elapsedText(startedAt: number, now: number): string {
  const seconds = Math.max(0, Math.floor((now - startedAt) / 1000));
  if (seconds < 60) return `${seconds}s`;
  return `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
}
