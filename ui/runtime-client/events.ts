// The bridge for the runtime's pushed notifications. Only the chat store consumes it; every other view
// polls.

import { hostListen } from "./host";
import { loadBrowserRuntime } from "./browserRuntime";

/** One pushed notification: a `type` and that type's own fields. */
export type SidecarEvent = { type: string; [field: string]: unknown };

function isSidecarEvent(payload: unknown): payload is SidecarEvent {
  return typeof payload === "object" && payload !== null && typeof (payload as { type?: unknown }).type === "string";
}

export function subscribeSidecarEvents(handler: (event: SidecarEvent) => void): () => void {
  const listen = hostListen();
  let cancelled = false;
  let detach: (() => void) | undefined;
  const end = () => {
    cancelled = true;
    const d = detach;
    detach = undefined;
    d?.();
  };
  const adopt = (d: () => void) => {
    if (cancelled) d();
    else detach = d;
  };

  if (!listen) {
    // The mock module may load after the caller has already ended the subscription.
    loadBrowserRuntime().then(
      (runtime) => adopt(runtime.mockEventBus.subscribe(handler)),
      () => undefined,
    );
    return end;
  }

  listen("sidecar-event", (event) => {
    if (!cancelled && isSidecarEvent(event.payload)) handler(event.payload);
  }).then(adopt, () => undefined);
  return end;
}
