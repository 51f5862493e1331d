// The runtime's autonomy status, re-read every 3 s whether or not the page is visible, with stop and
// resume for one agent or all of them.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { AutonomyStatus } from "../../runtime-client/types";

export const autonomyPollIntervalMs = 3_000;

export type AutonomyClient = {
  autonomyStatus(): Promise<AutonomyStatus>;
  stopAutonomy(agentId?: string): Promise<unknown>;
  resumeAutonomy(agentId?: string): Promise<unknown>;
};

export type AutonomyControl = {
  status: AutonomyStatus | null;
  stop: (agentId?: string) => Promise<void>;
  resume: (agentId?: string) => Promise<void>;
};

export function useAutonomyControl(client: AutonomyClient): AutonomyControl {
  const [status, setStatus] = useState<AutonomyStatus | null>(null);
  const alive = useRef(true);

  const refresh = useCallback(async () => {
    try {
      const answer = await client.autonomyStatus();
      if (alive.current) setStatus(answer);
    } catch {
      // The last status stays shown.
    }
  }, [client]);

  useEffect(() => {
    alive.current = true;
    void refresh();
    const timer = setInterval(() => void refresh(), autonomyPollIntervalMs);
    return () => {
      alive.current = false;
      clearInterval(timer);
    };
  }, [refresh]);

  const stop = useCallback(
    async (agentId?: string) => {
      await client.stopAutonomy(agentId);
      await refresh();
    },
    [client, refresh],
  );
  const resume = useCallback(
    async (agentId?: string) => {
      await client.resumeAutonomy(agentId);
      await refresh();
    },
    [client, refresh],
  );

  return useMemo(() => ({ status, stop, resume }), [status, stop, resume]);
}
