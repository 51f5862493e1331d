// A scripted runtime for the chat screens' tests: every call is recorded, and each answer is either a
// fixed value or a promise the test settles itself.

import { vi } from "vitest";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import type { ChatRow } from "../chatTypes";

export type Deferred<T> = { promise: Promise<T>; resolve: (value: T) => void; reject: (error: unknown) => void };

export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

export function chatRow(seq: number, role: string, content: string, extra: Partial<ChatRow> = {}): ChatRow {
  return { sessionId: "s1", seq, role, content, createdAt: Date.now() - 60_000, ...extra };
}

/** Every chat call the screens make, answering like an idle runtime unless a test says otherwise. */
export function scriptedChatClient(rows: ChatRow[] = []) {
  const fns = {
    chatSessions: vi.fn(async (): Promise<unknown> => ({ threads: [] })),
    chatHistory: vi.fn(async (_threadId: string, _limit?: number): Promise<unknown> => ({ rows })),
    pendingQuestions: vi.fn(async (): Promise<unknown> => []),
    chatNew: vi.fn(async (_target: string): Promise<unknown> => ({ threadId: "t-new" })),
    chatSend: vi.fn(async (_target: string, _text: string, threadId?: string): Promise<unknown> => ({ threadId, messageId: 10 })),
    chatRetry: vi.fn(async (_threadId: string, _text?: string): Promise<unknown> => ({ messageId: 11 })),
    chatStop: vi.fn(async (_threadId: string): Promise<unknown> => ({ stopped: true })),
    chatGetAutoApprove: vi.fn(async (): Promise<unknown> => ({ enabled: false })),
    chatSetAutoApprove: vi.fn(async (enabled: boolean): Promise<unknown> => ({ enabled })),
    resolveApproval: vi.fn(async (_id: string, _decision: string, _by?: string): Promise<unknown> => ({ ok: true })),
    resolveQuestion: vi.fn(async (_id: string, _answer: unknown, _by?: string): Promise<unknown> => ({ ok: true })),
    setFsWriteRoot: vi.fn(async (_path: string, _allowed: boolean): Promise<unknown> => ({ ok: true })),
  };
  return { ...fns, client: fns as unknown as SidecarClient };
}
