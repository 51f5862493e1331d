// Helpers for the mock's own tests: a fresh runtime per test, driven by Vitest's fake timers.

import { vi } from "vitest";
import { errorText } from "../../kit";
import type { SidecarEvent } from "../events";
import { createMockRuntime, mockAnswerDelayMs, type MockRuntime, type MockRuntimeOptions } from "./runtime";

// Taken before any test fakes the clock: the wallet's passphrase hash is real WebCrypto work that ends
// outside the fake clock, so waiting for it needs a real timer.
const realSetTimeout = globalThis.setTimeout;

/**
 * Advances the fake clock step by step, giving real work (the passphrase hash) its turn in between,
 * until the promise settles. For chains of calls, where one `ask` is not enough.
 */
export async function settleWithFakeTimers<T>(promise: Promise<T>): Promise<T> {
  let settled = false;
  const watched = promise.finally(() => {
    settled = true;
  });
  while (!settled) {
    await vi.advanceTimersByTimeAsync(mockAnswerDelayMs);
    if (!settled) await new Promise((resolve) => realSetTimeout(resolve, 1));
  }
  return watched;
}

export type TestRuntime = MockRuntime & {
  /** Calls a method and advances the fake clock past the answer's wait. */
  ask(method: string, params?: unknown): Promise<any>;
  /** Calls a method expecting a refusal; resolves with the refusal's message. */
  refusal(method: string, params?: unknown): Promise<string>;
  events: SidecarEvent[];
};

/** A runtime on fake timers; pass `now: false` to keep the clock the previous runtime left. */
export function startTestRuntime(options: MockRuntimeOptions & { now?: false } = {}): TestRuntime {
  if (options.now !== false) vi.useFakeTimers({ now: new Date("2025-03-10T15:00:00Z") });
  const runtime = createMockRuntime(undefined, options);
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

/** Creates the wallet as the onboarding does: the phrase's words typed back at the challenged positions. */
export async function createTestWallet(rt: TestRuntime, passphrase: string): Promise<string> {
  const { mnemonic, challenge } = await rt.ask("wallet.beginCreate");
  const words = (mnemonic as string).split(" ");
  const answers = Object.fromEntries((challenge.positions as number[]).map((p) => [String(p), words[p - 1]]));
  await rt.ask("wallet.complete", { answers, passphrase });
  return mnemonic as string;
}
