// The runtime calls the chat makes, as methods of the sidecar client. The client satisfies this
// structurally; the chat declares only what it calls so its tests can script each answer.

import type { SidecarClient } from "../runtime-client/sidecarClient";

export interface ChatClient {
  /** `chat.sessions`; without a target the params are null. */
  chatSessions(target?: string): Promise<unknown>;
  /** `chat.history`; without a limit, the whole history. */
  chatHistory(threadId: string, limit?: number): Promise<unknown>;
  chatSend(target: string, text: string, threadId?: string): Promise<unknown>;
  chatRetry(threadId: string, text?: string): Promise<unknown>;
  chatStop(threadId: string): Promise<unknown>;
  chatRename(threadId: string, title: string): Promise<unknown>;
  chatArchive(threadId: string): Promise<unknown>;
  /** `question.pending`. */
  pendingQuestions(): Promise<unknown>;
  /** `approval.pending`. */
  pendingApprovals(): Promise<unknown>;
}

/** The calls of the thread list. */
export type ChatListClient = Pick<ChatClient, "chatSessions" | "chatRename" | "chatArchive">;

// Fails to compile when the runtime client drifts from the calls the chat makes.
type FitsChatClient<T extends ChatClient> = T;
export type SidecarChatClient = FitsChatClient<SidecarClient>;
