// The keep-awake switch: the user's stored preference, and the host command that keeps the machine
// awake exactly while the switch is on and some agent is able to run.

import { useCallback, useEffect, useState } from "react";
import { hostInvoke } from "../../runtime-client/host";
import { readStorage, storageKeys, writeStorage } from "../../kit/storage";
import { errorText } from "../../kit";

export type KeepAwakePreference = { enabled: boolean; setEnabled: (enabled: boolean) => void };

export function useKeepAwakePreference(): KeepAwakePreference {
  const [enabled, setState] = useState(() => readStorage(storageKeys.keepAwake) === "1");
  const setEnabled = useCallback((next: boolean) => {
    setState(next);
    writeStorage(storageKeys.keepAwake, next ? "1" : "0");
  }, []);
  return { enabled, setEnabled };
}

/**
 * Sends the wanted state to the host at mount and at every change, and `enabled` false when an "on"
 * state is left or the caller unmounts. Returns the host's error text of the last command, or null: a
 * refused power request is the user's to see, not something to swallow.
 */
export function useKeepAwake(preference: boolean, agentActive: boolean): string | null {
  const wanted = preference && agentActive;
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    const invoke = hostInvoke();
    if (!invoke) {
      setError(null);
      return;
    }
    let current = true;
    invoke("set_keep_awake", { enabled: wanted }).then(
      () => {
        if (current) setError(null);
      },
      (reason: unknown) => {
        if (current) setError(errorText(reason));
      },
    );
    return () => {
      current = false;
      if (wanted) invoke("set_keep_awake", { enabled: false }).catch(() => undefined);
    };
  }, [wanted]);
  return error;
}
