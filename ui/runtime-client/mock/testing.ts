// Helpers for the mock's own tests: a fresh runtime per test, driven by Vitest's fake timers.

import { vi } from "vitest";
import { errorText } from "../../shell/kit";
import type { SidecarEvent } from "../events";
import { createMockRuntime, mockAnswerDelayMs, type MockRuntime } from "./runtime";

export type TestRuntime = MockRuntime & {
  /** Calls a method and advances the fake clock past the answer's wait. */
  ask(method: string, params?: unknown): Promise<any>;
  /** Calls a method expecting a refusal; resolves with the refusal's message. */
  refusal(method: string, params?: unknown): Promise<string>;
  events: SidecarEvent[];
};

export function startTestRuntime(): TestRuntime {
  vi.useFakeTimers({ now: new Date("2025-03-10T15:00:00Z") });
  const runtime = createMockRuntime();
  const events: SidecarEvent[] = [];
  runtime.eventBus.subscribe((event) => events.push(event));
  const settle = async <T>(promise: Promise<T>) => {
    await vi.advanceTimersByTimeAsync(mockAnswerDelayMs);
    return promise;
  };
  return {
    ...runtime,
    events,
    ask: (method, params = null) => settle(runtime.call(method, params)),
    refusal: async (method, params = null) => {
      const outcome = runtime.call(method, params).then(
        () => {
          throw new Error(`${method} was expected to be refused`);
        },
        (error: unknown) => errorText(error),
      );
      return settle(outcome);
    },
  };
}
