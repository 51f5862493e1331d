// Guarded access to the web view's persistent local storage: the only place the UI touches it. Storage
// can be absent, blocked or full; a read that fails counts as an absent value and a write that fails is
// dropped, so a preference still applies for the rest of the page life.

/** Every browser-storage key the UI uses. */
export const storageKeys = {
  locale: "tavrelin-locale",
  theme: "tavrelin-theme",
  uiScale: "tavrelin-ui-scale",
  font: "tavrelin-font",
  keepAwake: "tavrelin-keep-awake",
  consents: "tavrelin-consents",
  approvalHintSeen: "tavrelin-approval-hint-seen",
  shellRekeyDismissed: "tavrelin.shell.rekeyDismissed",
  accountRekeyDismissed: "tavrelin.account.rekeyDismissed",
  creditDockOffset: "tavrelin-credit-dock-offset",
  seedBackedUp: "tavrelin-seed-backed-up",
} as const;

export type StorageKey = (typeof storageKeys)[keyof typeof storageKeys];

function localStore(): Storage | undefined {
  try {
    const store = (globalThis as { localStorage?: Storage }).localStorage;
    return store ?? undefined;
  } catch {
    // Reading `localStorage` itself throws where storage is blocked.
    return undefined;
  }
}

/** The stored text of a key, or null when it is absent or storage can't be read. */
export function readStorage(key: StorageKey): string | null {
  try {
    return localStore()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Stores a text under a key; a failing write is dropped without a message. */
export function writeStorage(key: StorageKey, value: string): void {
  try {
    localStore()?.setItem(key, value);
  } catch {
    // Full or blocked storage: the change still applies for this page life.
  }
}

/** Removes a key; a failure is dropped. Only the legacy backup flag is ever removed. */
export function removeStorage(key: StorageKey): void {
  try {
    localStore()?.removeItem(key);
  } catch {
    // Nothing to do: the value simply stays.
  }
}

/** Reads a key holding JSON; anything absent or unreadable gives null. */
export function readStorageJson(key: StorageKey): unknown {
  const text = readStorage(key);
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

export function writeStorageJson(key: StorageKey, value: unknown): void {
  writeStorage(key, JSON.stringify(value));
}
