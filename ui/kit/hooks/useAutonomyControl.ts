// The runtime's autonomy status, re-read every 3 s whether or not the page is visible, with stop and
// resume for one agent or all of them.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { AutonomyStatus } from "../../runtime-client/types";
import { sameAnswer } from "../sameAnswer";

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
  // Every request is numbered; an answer to a request older than the last applied one is stale (a slow
  // poll overtaken by the refresh after a stop) and is dropped, as is every answer that arrives after
  // unmount or for a client that was replaced.
  const asked = useRef(0);
  const applied = useRef(0);
  const liveClient = useRef<AutonomyClient | null>(null);

  const refresh = useCallback(async () => {
    const mine = ++asked.current;
    try {
      const answer = await client.autonomyStatus();
      if (liveClient.current !== client || mine <= applied.current) return;
      applied.current = mine;
      // An unchanged status keeps the one shown, so the screens under it do not render again.
      setStatus((shown) => (sameAnswer(shown, answer) ? shown : answer));
    } catch {
      // The last status stays shown.
    }
  }, [client]);

  useEffect(() => {
    liveClient.current = client;
    // A runtime that does not answer gets no second poll on top of the first: a tick is skipped while
    // the previous poll is still under way.
    let polling = false;
    const poll = () => {
      if (polling) return;
      polling = true;
      void refresh().finally(() => {
        polling = false;
      });
    };
    poll();
    const timer = setInterval(poll, autonomyPollIntervalMs);
    return () => {
      clearInterval(timer);
      liveClient.current = null;
    };
  }, [client, refresh]);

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
