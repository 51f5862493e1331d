import { useRef } from "react";

/**
 * The current time, read again only when one of `keys` changes (compared with Object.is): a clock fixed per
 * answer, so that a redraw on hover does not move an axis or a relative time.
 */
export function useNowPer(keys: readonly unknown[]): number {
  const held = useRef<{ keys: readonly unknown[]; now: number } | null>(null);
  const last = held.current;
  if (!last || last.keys.length !== keys.length || last.keys.some((key, i) => !Object.is(key, keys[i])))
    held.current = { keys, now: Date.now() };
  return held.current!.now;
}
