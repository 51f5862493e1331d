// What every area of the mock runtime shares: the params shape, the handler table, the refusal helper and
// the context handed to each area's handlers.

import type { MockEventBus } from "./eventBus";
import type { PromptWaiter } from "./prompts";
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

/**
 * What the desktop stand-in lends the mock: reading and writing backup archives. A browser build has none,
 * and there backups are refused and maintenance takes effect at once.
 */
export type MockDesktop = {
  /** Writes a new file named `name` into the folder (never over an existing one); answers its path. */
  writeFile(directory: string, name: string, bytes: Uint8Array): Promise<string>;
  readFile(path: string): Promise<Uint8Array>;
};

export type MockContext = {
  state: MockState;
  clock: MockClock;
  bus: MockEventBus;
  desktop?: MockDesktop;
  keys?: MockKeys;
  /** The recovery phrase between `wallet.beginCreate` (or `beginImport`) and `wallet.complete`; memory only. */
  pendingWallet?: { mnemonic: string; positions: number[] };
  /** Chat turns waiting on an approval or a question, by its id. Never kept across a restart. */
  waiters: Map<string, PromptWaiter>;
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

/** The `limit` a caller asked for: a whole number of at least 0, else none. */
export function limitOf(params: Params | null | undefined): number | undefined {
  const limit = params?.limit;
  return typeof limit === "number" && Number.isFinite(limit) && limit >= 0 ? Math.floor(limit) : undefined;
}

/**
 * A time-ordered list as the runtime answers it: newest first, only rows stamped within `since`..`until`
 * (both inclusive, each only when given), at most `limit` of them.
 */
export function newestWindow<T>(rows: readonly T[], at: (row: T) => number, params: Params | null | undefined): T[] {
  const since = params?.since;
  const until = params?.until;
  const inWindow = rows.filter((row) => {
    const t = at(row);
    return (typeof since !== "number" || t >= since) && (typeof until !== "number" || t <= until);
  });
  const sorted = inWindow.sort((a, b) => at(b) - at(a));
  const limit = limitOf(params);
  return limit === undefined ? sorted : sorted.slice(0, limit);
}

/**
 * Where the desktop stand-in's wallets get their keys: a new recovery phrase per wallet from a
 * cryptographic random source, and addresses derived from the phrase one way. The browser build has
 * none and uses its fixed phrase and addresses.
 */
export type MockKeys = {
  newRecoveryPhrase(): string;
  /** A one-way seed of the phrase: addresses are made from it, and it tells nothing of the phrase. */
  addressSeed(phrase: string): string;
  address(seed: string, walletIndex: number): string;
};
