// A hidden gesture: a number of taps, each within 1.5 s of the one before, runs a callback.

import { useCallback, useEffect, useRef } from "react";

export const tapGapMs = 1_500;

export function useTapSequence(callback: () => void, count = 7): () => void {
  const latest = useRef(callback);
  latest.current = callback;
  const taps = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const cancelTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };

  useEffect(() => cancelTimer, []);

  return useCallback(() => {
    cancelTimer();
    taps.current += 1;
    if (taps.current >= count) {
      taps.current = 0;
      // The callback in force now, not the one of the first tap.
      latest.current();
      return;
    }
    timer.current = setTimeout(() => {
      timer.current = null;
      taps.current = 0;
    }, tapGapMs);
  }, [count]);
}
