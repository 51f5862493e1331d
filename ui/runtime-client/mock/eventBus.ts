// The mock runtime's stand-in for the host's event stream.

import { createListenerSet } from "../../kit";
import type { SidecarEvent } from "../events";

export type MockEventListener = (event: SidecarEvent) => void;

export type MockEventBus = {
  subscribe(listener: MockEventListener): () => void;
  emit(event: SidecarEvent): void;
};

export function createMockEventBus(): MockEventBus {
  // A listener that subscribes or unsubscribes while we emit only changes later emissions.
  const listeners = createListenerSet<[SidecarEvent]>();
  return {
    subscribe: (listener) => listeners.add(listener),
    emit: (event) => listeners.notify(event),
  };
}
