// The back-up flag an older UI kept in browser storage, handed over once to the runtime, which now keeps
// the back-up state with the wallet itself.
//
// The flag names no wallet. Left in storage after its wallet was backed up, deleted or reset, it would
// mark the next, never backed-up wallet as backed up and hide the reminder to write its phrase down. So
// it is dropped, unused, as soon as the runtime reports no wallet or one that is already backed up, and
// when the user deletes the wallet.

import { readStorage, removeStorage, storageKeys } from "../../kit/storage";

export type LegacyBackupClient = { adoptLegacyBackupFlag(): Promise<{ adopted: boolean }> };

/** True when the runtime took the flag over for the current, unbacked wallet. */
export async function migrateLegacyBackupFlag(client: LegacyBackupClient): Promise<boolean> {
  if (readStorage(storageKeys.seedBackedUp) !== "1") return false;
  let answer: { adopted: boolean };
  try {
    answer = await client.adoptLegacyBackupFlag();
  } catch {
    // Kept, so the next poll tries again.
    return false;
  }
  removeStorage(storageKeys.seedBackedUp);
  return answer?.adopted === true;
}

/** Drops the flag without handing it over: the wallet it spoke of is gone or needs it no more. */
export function discardLegacyBackupFlag(): void {
  if (readStorage(storageKeys.seedBackedUp) !== null) removeStorage(storageKeys.seedBackedUp);
}
