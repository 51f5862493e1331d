// One subscription to a host event that can be ended at any time, even before the host has confirmed
// the listening: the detach then happens as soon as the detach function arrives.

import type { HostEvent, HostListenFn } from "./host";

export function subscribeHostEvent<T>(
  listen: HostListenFn,
  event: string,
  handler: (event: HostEvent<T>) => void,
): () => void {
  let ended = false;
  let detach: (() => void) | undefined;
  listen<T>(event, (e) => {
    if (!ended) handler(e);
  }).then(
    (d) => {
      if (ended) d();
      else detach = d;
    },
    // A listening the host refused has nothing to detach.
    () => undefined,
  );
  return () => {
    ended = true;
    const d = detach;
    detach = undefined;
    d?.();
  };
}
