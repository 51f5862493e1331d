// The bridge for the runtime's pushed notifications. Only the chat store consumes it; every other view
// polls.

import { hostListen } from "./host";
import { subscribeHostEvent } from "./hostSubscription";
import { mockEventBus } from "./mock";

/** One pushed notification: a `type` and that type's own fields. */
export type SidecarEvent = { type: string; [field: string]: unknown };

function isSidecarEvent(payload: unknown): payload is SidecarEvent {
  return typeof payload === "object" && payload !== null && typeof (payload as { type?: unknown }).type === "string";
}

export function subscribeSidecarEvents(handler: (event: SidecarEvent) => void): () => void {
  const listen = hostListen();
  if (!listen) return mockEventBus.subscribe(handler);
  // Payloads are the runtime's notification values unchanged; anything without a text `type` is dropped.
  return subscribeHostEvent<unknown>(listen, "sidecar-event", ({ payload }) => {
    if (isSidecarEvent(payload)) handler(payload);
  });
}
