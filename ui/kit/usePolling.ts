// The one fetch loop of the views: fetch now, then every interval while the page is visible; only the
// newest fetch may change the result; the last good answer survives failures and, with a cache key,
// survives the view itself.

import { useCallback, useEffect, useRef, useState, type DependencyList } from "react";
import { errorText } from "./";
import { sameAnswer } from "./sameAnswer";
import { pageHidden } from "./usePageVisible";

export type PollResult<T> = {
  data: T | null;
  error: string | null;
  refresh: () => Promise<void>;
};

export type PollingOptions = { cacheKey?: string };

/** The last answer stored under each cache key, for the whole page life. */
export const pollingCache = new Map<string, unknown>();

function cachedAnswer<T>(key: string | undefined): T | null {
  return key !== undefined && pollingCache.has(key) ? (pollingCache.get(key) as T) : null;
}

type PollState<T> = { key: string | undefined; data: T | null; error: string | null };


export function usePolling<T>(
  fetcher: () => Promise<T>,
  intervalMs: number,
  deps: DependencyList = [],
  options: PollingOptions = {},
): PollResult<T> {
  const { cacheKey } = options;
  const [state, setState] = useState<PollState<T>>(() => ({
    key: cacheKey,
    data: cachedAnswer<T>(cacheKey),
    error: null,
  }));

  // The state last handed to React: every change goes through here, so an answer equal to the one shown
  // can be dropped before it costs a render.
  const lastSet = useRef(state);
  const put = useCallback((next: (s: PollState<T>) => PollState<T>) => {
    const current = lastSet.current;
    const value = next(current);
    if (value === current) return;
    lastSet.current = value;
    setState(value);
  }, []);

  // A new cache key shows that key's answer (or nothing) in this very render, never the old key's data.
  let shown = state;
  if (state.key !== cacheKey) {
    shown = { key: cacheKey, data: cachedAnswer<T>(cacheKey), error: null };
    lastSet.current = shown;
    setState(shown);
  }

  const latestFetcher = useRef(fetcher);
  latestFetcher.current = fetcher;
  const sequence = useRef(0);
  const keyRef = useRef(cacheKey);
  keyRef.current = cacheKey;

  const fetchOnce = useCallback(async (clearError: boolean): Promise<void> => {
    const mine = ++sequence.current;
    const key = keyRef.current;
    if (clearError) put((s) => (s.error === null ? s : { ...s, error: null }));
    try {
      const answer = await latestFetcher.current();
      if (sequence.current !== mine) return;
      if (key !== undefined) pollingCache.set(key, answer);
      put((s) => (s.key === key && s.error === null && sameAnswer(s.data, answer) ? s : { key, data: answer, error: null }));
    } catch (failure) {
      if (sequence.current !== mine) return;
      put((s) => ({ ...s, error: errorText(failure) }));
    }
  }, [put]);

  useEffect(() => {
    let timer: ReturnType<typeof setInterval> | undefined;
    const stopTimer = () => {
      if (timer !== undefined) clearInterval(timer);
      timer = undefined;
    };
    const startTimer = () => {
      stopTimer();
      timer = setInterval(() => void fetchOnce(false), intervalMs);
    };

    void fetchOnce(false);
    if (!pageHidden()) startTimer();

    const onVisibility = () => {
      if (pageHidden()) {
        stopTimer();
      } else {
        void fetchOnce(false);
        startTimer();
      }
    };
    document.addEventListener("visibilitychange", onVisibility);
    // The counter itself, not a value of it: the cleanup moves it on past every fetch of this loop.
    const fetches = sequence;
    return () => {
      // Every fetch still running belongs to the stopped loop and is dropped.
      fetches.current++;
      stopTimer();
      document.removeEventListener("visibilitychange", onVisibility);
    };
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [intervalMs, cacheKey, fetchOnce, ...deps]);

  const refresh = useCallback(() => fetchOnce(true), [fetchOnce]);

  return { data: shown.data, error: shown.error, refresh };
}
