// The runtime of a plain browser build: answers every runtime call from page memory. It refuses to answer
// inside the desktop host, where the real runtime is reached through `sidecar_rpc`.

import { hostInvoke } from "../host";
import { createMockRuntime, type MockRuntime } from "./runtime";

export type { MockEventBus } from "./eventBus";
export { mockAnswerDelayMs, mockUnhandledMethods } from "./runtime";

export const mockInHostMessage = "the mock runtime does not answer inside the desktop host";

// Every answer waits the mock's delay, so the screens' loading states show in the browser build too.
const runtime = createMockRuntime();

export const mockEventBus = runtime.eventBus;

export function mockSidecar(method: string, params: unknown): Promise<unknown> {
  if (hostInvoke()) return Promise.reject(new Error(mockInHostMessage));
  return runtime.call(method, params);
}

/** Plays a synthetic turn on a thread of the page-wide mock and returns at once. */
export function mockChatTurn(threadId: string, text: string): void {
  runtime.chatTurn(threadId, text);
}

/** The page-wide mock itself, for the development pages that start it in a named state. */
export function pageMockRuntime(): MockRuntime {
  return runtime;
}
