// The mock runtime: its state, its event bus and the dispatch of one call to the handler of its method.

import { accountHandlers } from "./account";
import { agentHandlers } from "./agents";
import { chatHandlers, mockChatTurn } from "./chat";
import type { Handler, HandlerTable, MockClock, MockContext, MockDesktop, MockKeys } from "./context";
import { createMockEventBus, type MockEventBus } from "./eventBus";
import { maintenanceHandlers } from "./maintenance";
import { marketHandlers } from "./markets";
import { modelHandlers } from "./models";
import { promptHandlers } from "./prompts";
import { settingsHandlers } from "./settings";
import { skillHandlers } from "./skills";
import { createMockState, type MockState } from "./state";
import { settleInterruptedRuns, startSyntheticSchedule } from "./syntheticRun";
import { venueHandlers } from "./venues";
import { walletHandlers } from "./wallet";

/** Every answer waits this long by default, so calls are always asynchronous and the views' loading states show. */
export const mockAnswerDelayMs = 60;

/** Runtime methods the mock leaves to the real runtime; they fail like any unknown name. */
export const mockUnhandledMethods: readonly string[] = [
  "chat.search",
  "config.getAutonomy",
  "config.setAutonomy",
  "config.setBillingChain",
  "config.testSources",
  "events.subscribe",
  "memory.list",
  "memory.remove",
  "usage.summary",
];

export type MockRuntime = {
  call(method: string, params: unknown): Promise<unknown>;
  eventBus: MockEventBus;
  state: MockState;
  chatTurn(threadId: string, text: string): void;
  handledMethods(): string[];
  /** Answers a method with another handler from now on; for named start states that no call can reach. */
  replaceHandler(method: string, handler: Handler): void;
  /** Starts the own agents' slow schedule on the runtime's clock; `onTick` follows each round. Answers its stop. */
  startSchedule(onTick?: () => void): () => void;
};

const systemClock: MockClock = {
  now: () => Date.now(),
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (handle) => globalThis.clearTimeout(handle as ReturnType<typeof globalThis.setTimeout>),
};

/** What crosses the real pipe: JSON text. Copying both ways keeps callers and the mock's state apart. */
function overTheWire(value: unknown): unknown {
  return value === undefined ? null : JSON.parse(JSON.stringify(value));
}

function compactJson(value: unknown): string {
  try {
    return JSON.stringify(value === undefined ? null : value) ?? "null";
  } catch {
    return String(value);
  }
}

export type MockRuntimeOptions = {
  /** The state to start from (the stand-in's state file); a fresh install without one. */
  state?: MockState;
  /** The desktop's files: with them, backups are written and read and maintenance waits for a restart. */
  desktop?: MockDesktop;
  /** How long each answer waits (`mockAnswerDelayMs` if not given); 0 still answers in a later task. */
  answerDelayMs?: number;
  /** The stand-in's own recovery phrases and addresses; without them, the browser build's fixed ones. */
  keys?: MockKeys;
};

export function createMockRuntime(clock: MockClock = systemClock, options: MockRuntimeOptions = {}): MockRuntime {
  const state = options.state ?? createMockState(clock.now());
  const bus = createMockEventBus();
  const handlers: HandlerTable = {};
  const answerDelayMs = options.answerDelayMs ?? mockAnswerDelayMs;

  const call = (method: string, params: unknown): Promise<unknown> =>
    new Promise((resolve, reject) => {
      clock.setTimeout(() => {
        const handler = Object.prototype.hasOwnProperty.call(handlers, method) ? handlers[method] : undefined;
        if (!handler) {
          reject(new Error(`mock sidecar has no handler for ${method} (${compactJson(params)})`));
          return;
        }
        try {
          Promise.resolve(handler(overTheWire(params) as never)).then((answer) => resolve(overTheWire(answer)), reject);
        } catch (error) {
          reject(error);
        }
      }, answerDelayMs);
    });

  const ctx: MockContext = {
    state,
    clock,
    bus,
    desktop: options.desktop,
    keys: options.keys,
    waiters: new Map(),
    nextSeq: () => ++state.seq,
    call,
  };

  const areas = [chatHandlers, walletHandlers, modelHandlers, accountHandlers, settingsHandlers, agentHandlers, promptHandlers, skillHandlers, marketHandlers, venueHandlers, maintenanceHandlers];
  for (const area of areas) Object.assign(handlers, area(ctx));
  for (const method of mockUnhandledMethods) delete handlers[method];
  // A state from before a restart may hold runs whose timers died with the process.
  if (options.state) settleInterruptedRuns(ctx);

  return {
    call,
    eventBus: bus,
    state,
    chatTurn(threadId, text) {
      const thread = state.chat.threads.find((t) => t.threadId === threadId);
      if (thread) mockChatTurn(ctx, thread, text);
    },
    handledMethods: () => Object.keys(handlers).sort(),
    replaceHandler(method, handler) {
      handlers[method] = handler;
    },
    startSchedule: (onTick) => startSyntheticSchedule(ctx, onTick),
  };
}
