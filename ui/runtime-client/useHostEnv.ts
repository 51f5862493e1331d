// View-side state of the host-environment file: the runtime's start-up options. The host reads them only
// when it launches the runtime, so a written change takes effect after a restart.

import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../kit";
import { hostInvoke } from "./host";

export type HostEnv = { debugJudgment: boolean; insecurePaperAutounlock: boolean };

export const hostEnvDefaults: Readonly<HostEnv> = Object.freeze({
  debugJudgment: true,
  insecurePaperAutounlock: false,
});

export type HostEnvControl = {
  env: HostEnv;
  supported: boolean;
  needsRestart: boolean;
  restarting: boolean;
  restarts: number;
  error: string | null;
  set(partial: Partial<HostEnv>): void;
  restart(): Promise<boolean>;
};

export function useHostEnv(): HostEnvControl {
  const supported = hostInvoke() !== undefined;
  const [env, setEnv] = useState<HostEnv>(() => ({ ...hostEnvDefaults }));
  const [needsRestart, setNeedsRestart] = useState(false);
  const [restarting, setRestarting] = useState(false);
  const [restarts, setRestarts] = useState(0);
  const [error, setError] = useState<string | null>(null);

  // Refs hold what is shown right now, so calls made before the next render see it too.
  const shownEnv = useRef(env);
  const restartingNow = useRef(false);
  const mounted = useRef(false);
  const editedSinceMount = useRef(false);

  useEffect(() => {
    mounted.current = true;
    const invoke = hostInvoke();
    if (invoke) {
      invoke("host_env_get", {}).then(
        (answer) => {
          // A change the user made meanwhile is newer than this read; keep it shown.
          if (!mounted.current || editedSinceMount.current) return;
          shownEnv.current = answer as HostEnv;
          setEnv(answer as HostEnv);
        },
        (reason) => {
          if (mounted.current) setError(errorText(reason, "standard"));
        },
      );
    }
    return () => {
      mounted.current = false;
    };
  }, []);

  const set = useCallback((partial: Partial<HostEnv>) => {
    const invoke = hostInvoke();
    if (!invoke) return;
    const merged: HostEnv = { ...shownEnv.current, ...partial };
    editedSinceMount.current = true;
    shownEnv.current = merged;
    setEnv(merged);
    setError(null);
    invoke("host_env_set", { env: merged }).then(
      () => {
        if (mounted.current) setNeedsRestart(true);
      },
      (reason) => {
        if (mounted.current) setError(errorText(reason, "standard"));
      },
    );
  }, []);

  const restart = useCallback(async (): Promise<boolean> => {
    const invoke = hostInvoke();
    if (!invoke || restartingNow.current) return false;
    restartingNow.current = true;
    setError(null);
    setRestarting(true);
    try {
      await invoke("sidecar_restart", {});
    } catch (reason) {
      restartingNow.current = false;
      if (mounted.current) {
        setError(errorText(reason, "standard"));
        setRestarting(false);
      }
      return false;
    }
    restartingNow.current = false;
    if (mounted.current) {
      setNeedsRestart(false);
      setRestarts((n) => n + 1);
      setRestarting(false);
    }
    return true;
  }, []);

  return { env, supported, needsRestart, restarting, restarts, error, set, restart };
}
