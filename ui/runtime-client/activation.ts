// Makes a change of agents or of the wallet take effect: restart the runtime unless the runtime said the
// change is already live, then unlock the wallet again with the passphrase the UI remembered. Problems
// come back as warning texts, never as a rejection.

import { translate, type CatalogKey } from "../kit/i18n";
import { createListenerSet, errorText } from "../kit";
import { hostInvoke } from "./host";
import type { ActivationHint } from "./types";

export type { ActivationHint } from "./types";
export type UnlockStep = (passphrase: string) => Promise<unknown>;

// Page memory only: never written to storage, never logged, never shown.
let rememberedPassphrase: string | null = null;

export function rememberUnlockPassphrase(passphrase: string | null): void {
  rememberedPassphrase = passphrase;
}

let activeActivations = 0;
// A failing listener must neither make the activation reject nor leave the busy state on: the set
// reports it and goes on.
const busyListeners = createListenerSet<[busy: boolean]>();

export function onActivationBusy(listener: (busy: boolean) => void): () => void {
  return busyListeners.add(listener);
}


export async function activateAgentRuntime(
  unlock?: UnlockStep | null,
  hint?: ActivationHint | null,
  warningKey: CatalogKey = "shell.transport.activateWarning",
): Promise<string[]> {
  activeActivations += 1;
  if (activeActivations === 1) busyListeners.notify(true);
  try {
    if (hint?.hot !== true) {
      const invoke = hostInvoke();
      if (!invoke) return [];
      try {
        await invoke("sidecar_restart", {});
      } catch (reason) {
        return [translate(warningKey, { reason: errorText(reason) })];
      }
    }
    // Read only now, after the restart, so a passphrase remembered meanwhile is the one used.
    const passphrase = rememberedPassphrase;
    if (unlock && passphrase !== null) {
      try {
        await unlock(passphrase);
      } catch {
        // The wallet stays locked; the shell's locked-wallet banner offers to unlock it.
      }
    }
    return [];
  } finally {
    activeActivations -= 1;
    if (activeActivations === 0) busyListeners.notify(false);
  }
}
