// The mock's whole state as JSON text and back: what the desktop stand-in keeps in its state file and
// what a backup archive carries. Turns in flight are not kept; a restored wallet is locked.

import { createFreshMockState, createMockState, type MockState } from "./state";
import { closeInterruptedTurns } from "./chat";

export const snapshotFormat = "tavrelin-standin-state";
export const snapshotVersion = 1;

// The state's sets and maps, which JSON holds as arrays: each path and how to make it again.
const collections: Array<{ path: [keyof MockState, string]; make: (items: unknown[]) => unknown }> = [
  { path: ["agents", "stopped"], make: (items) => new Set(items) },
  { path: ["skills", "grants"], make: (items) => new Set(items) },
  { path: ["skills", "runAllow"], make: (items) => new Set(items) },
  { path: ["venues", "relayerKeys"], make: (items) => new Set(items) },
  { path: ["venues", "redeemed"], make: (items) => new Set(items) },
  { path: ["venues", "paperTokens"], make: (items) => new Map(items as Array<[unknown, unknown]>) },
];

function plainValue(_key: string, value: unknown): unknown {
  if (value instanceof Set) return [...value];
  if (value instanceof Map) return [...value.entries()];
  return value;
}

/** The state as plain JSON values, without the turns in flight. */
export function plainMockState(state: MockState): Record<string, unknown> {
  const { turns: _turns, ...chat } = state.chat;
  return JSON.parse(JSON.stringify({ ...state, chat }, plainValue)) as Record<string, unknown>;
}

export function snapshotMockState(state: MockState): string {
  return `${JSON.stringify({ format: snapshotFormat, version: snapshotVersion, state: plainMockState(state) })}\n`;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/**
 * A state made again from plain values: each section over a fresh one, so a section or field that an
 * older file lacks starts as on a fresh install. Throws when the values are not a mock state.
 */
export function mockStateFromPlain(plain: unknown, now: number): MockState {
  if (!isObject(plain)) throw new Error("the state is not an object");
  // A state written before fresh installs were told apart holds the fixture world.
  const fixtures = plain.fixtures !== false;
  const fresh = (fixtures ? createMockState(now) : createFreshMockState(now)) as unknown as Record<string, unknown>;
  const merged: Record<string, unknown> = { ...fresh };
  for (const [key, value] of Object.entries(plain)) {
    if (!(key in fresh)) continue;
    const base = fresh[key];
    if (isObject(base) !== isObject(value) || typeof base !== typeof value) {
      throw new Error(`the state's ${key} is not what it should be`);
    }
    merged[key] = isObject(base) && isObject(value) ? { ...base, ...value } : value;
  }
  for (const { path, make } of collections) {
    const section = merged[path[0]] as Record<string, unknown>;
    const items = section[path[1]];
    if (!Array.isArray(items)) throw new Error(`the state's ${path.join(".")} is not a list`);
    section[path[1]] = make(items);
  }
  const state = merged as unknown as MockState;
  state.chat.turns = new Map();
  if (!Array.isArray(state.chat.threads) || !Array.isArray(state.agents.agents)) {
    throw new Error("the state's threads or agents are not lists");
  }
  state.wallet.unlocked = false;
  closeInterruptedTurns(state.chat, now, () => ++state.seq);
  return state;
}

/** The state of a state file's text; throws when the text is not one. */
export function restoreMockState(text: string, now: number): MockState {
  const parsed: unknown = JSON.parse(text);
  if (!isObject(parsed) || parsed.format !== snapshotFormat) throw new Error("not a stand-in state file");
  if (parsed.version !== snapshotVersion) throw new Error(`unknown state file version ${String(parsed.version)}`);
  return mockStateFromPlain(parsed.state, now);
}
