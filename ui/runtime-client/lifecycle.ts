// The runtime's exit, automatic relaunch and manual restart as the shell sees them.

import { hostInvoke, hostListen } from "./host";
import { subscribeHostEvent } from "./hostSubscription";

export type SidecarExit = { status: string; logPath: string | null };

export type SidecarLifecycle = {
  onExit(listener: (exit: SidecarExit) => void): () => void;
  onRestart(listener: () => void): () => void;
  restart(): Promise<void>;
};

export const noBrowserRestartMessage = "no sidecar process to restart in a browser build";

/** The shell tells this failure apart by its type and words it itself. */
export class NoBrowserRestartError extends Error {
  constructor() {
    super(noBrowserRestartMessage);
    this.name = "NoBrowserRestartError";
  }
}

const nothing = () => undefined;

export const browserLifecycle: SidecarLifecycle = {
  onExit: () => nothing,
  onRestart: () => nothing,
  restart: () => Promise.reject(new NoBrowserRestartError()),
};

export function createSidecarLifecycle(): SidecarLifecycle {
  const invoke = hostInvoke();
  const listen = hostListen();
  if (!invoke || !listen) return browserLifecycle;
  return {
    onExit: (listener) => subscribeHostEvent<SidecarExit>(listen, "sidecar-exited", (e) => listener(e.payload)),
    // The relaunch attempt number is the host's business; the shell only reloads.
    onRestart: (listener) => subscribeHostEvent(listen, "sidecar-restarted", () => listener()),
    restart: async () => {
      await invoke("sidecar_restart", {});
    },
  };
}
