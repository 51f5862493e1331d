// The bridge for the runtime's pushed notifications. Only the chat store consumes it; every other view
// polls.

import { hostListen } from "./host";
import { subscribeHostEvent } from "./hostSubscription";
import { loadMockRuntime } from "./mockRuntime";

/** One pushed notification: a `type` and that type's own fields. */
export type SidecarEvent = { type: string; [field: string]: unknown };

function isSidecarEvent(payload: unknown): payload is SidecarEvent {
  return typeof payload === "object" && payload !== null && typeof (payload as { type?: unknown }).type === "string";
}

// The mock's calls wait for the same module, so a subscription made before a call is in place before that
// call's events.
function subscribeMockEvents(handler: (event: SidecarEvent) => void): () => void {
  let ended = false;
  let detach = () => {};
  void loadMockRuntime().then((mock) => {
    if (!ended) detach = mock.mockEventBus.subscribe(handler);
  });
  return () => {
    ended = true;
    detach();
  };
}

export function subscribeSidecarEvents(handler: (event: SidecarEvent) => void): () => void {
  const listen = hostListen();
  if (!listen) return subscribeMockEvents(handler);
  // Payloads are the runtime's notification values unchanged; anything without a text `type` is dropped.
  return subscribeHostEvent<unknown>(listen, "sidecar-event", ({ payload }) => {
    if (isSidecarEvent(payload)) handler(payload);
  });
}
