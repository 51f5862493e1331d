// The mock runtime's stand-in for the host's event stream.

import type { SidecarEvent } from "../events";

export type MockEventListener = (event: SidecarEvent) => void;

export type MockEventBus = {
  subscribe(listener: MockEventListener): () => void;
  emit(event: SidecarEvent): void;
};

export function createMockEventBus(): MockEventBus {
  const listeners = new Set<MockEventListener>();
  return {
    subscribe(listener) {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    emit(event) {
      // A listener that subscribes or unsubscribes while we emit only changes later emissions.
      for (const listener of [...listeners]) listener(event);
    },
  };
}
