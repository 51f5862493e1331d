// What every area of the mock runtime shares: the params shape, the handler table, the refusal helper and
// the context handed to each area's handlers.

import type { MockEventBus } from "./eventBus";
import type { MockState } from "./state";

/** Params as the client sends them; a handler reads them the way the runtime would. */
export type Params = Record<string, any>;
export type Handler = (params: Params) => unknown;
export type HandlerTable = Record<string, Handler>;

export type MockClock = {
  now(): number;
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
};

export type MockContext = {
  state: MockState;
  clock: MockClock;
  bus: MockEventBus;
  /** The next value of the page-wide sequence counter. */
  nextSeq(): number;
  /** A call through the mock's own dispatch, with its wait, for handlers built on other handlers. */
  call(method: string, params: unknown): Promise<unknown>;
};

/** A refusal: an error object whose message is the runtime's text, passed on unchanged by the transport. */
export function refuse(message: string): never {
  throw new Error(message);
}

export function isPresent<T>(value: T | null | undefined): value is T {
  return value !== undefined && value !== null;
}

export const dayMs = 24 * 60 * 60 * 1000;

/** Rounds to the nearest hundredth, the precision of every USD and share figure of the mock. */
export function roundCents(value: number): number {
  return Math.round((value + Number.EPSILON) * 100) / 100;
}

/** Counts code points, so a title of emoji is measured the way the user sees it. */
export function charCount(text: string): number {
  return Array.from(text).length;
}
