// The run whose trace the workspace shows in place of its tabs, and the scroll offset to go back to.

import { useCallback, useEffect, useRef, useState, type RefObject } from "react";
import type { RunFocus } from "./runFocus";

export type OpenRun = { runId: string; focus?: RunFocus };

function scrollerOf(element: HTMLElement | null): HTMLElement | null {
  return element?.closest("main") ?? null;
}

export function useOpenRun(root: RefObject<HTMLElement>, agentId: string) {
  const [shown, setShown] = useState<OpenRun | null>(null);
  const savedOffset = useRef(0);
  const restore = useRef<number | null>(null);

  const open = useCallback(
    (runId: string, focus?: RunFocus) => {
      const scroller = scrollerOf(root.current);
      savedOffset.current = scroller?.scrollTop ?? 0;
      setShown(focus ? { runId, focus } : { runId });
      if (scroller) scroller.scrollTop = 0;
    },
    [root],
  );
  const back = useCallback(() => {
    restore.current = savedOffset.current;
    setShown(null);
  }, []);

  // The tabs are back in the layout only after the render that closes the run; scroll then.
  useEffect(() => {
    if (shown !== null || restore.current === null) return;
    const scroller = scrollerOf(root.current);
    if (scroller) scroller.scrollTop = restore.current;
    restore.current = null;
  }, [shown, root]);

  const shownAgent = useRef(agentId);
  useEffect(() => {
    if (shownAgent.current === agentId) return;
    shownAgent.current = agentId;
    setShown(null);
    savedOffset.current = 0;
    restore.current = null;
  }, [agentId]);

  return { shown, open, back };
}
