// The one set of change listeners behind every store and event source of the page.

export type Listener<A extends unknown[]> = (...args: A) => void;

/**
 * "heldOnce": a function added twice is held once, and either handle removes it.
 * "eachSubscription": the same function added twice is called twice and each handle removes only its own.
 */
export type RepeatedListener = "heldOnce" | "eachSubscription";

export type ListenerSet<A extends unknown[] = []> = {
  /** Adds a listener; returns the function that removes it (calling that twice is harmless). */
  add(listener: Listener<A>): () => void;
  /**
   * Calls the listeners in the order they were added, over the set as it was when notification started.
   * A listener that throws is reported like an uncaught error; the others still hear the change.
   */
  notify(...args: A): void;
  /** Removes every listener. */
  clear(): void;
};

function reportFault(fault: unknown): void {
  if (typeof globalThis.reportError === "function") globalThis.reportError(fault);
  else console.error(fault);
}

export function createListenerSet<A extends unknown[] = []>(repeated: RepeatedListener = "heldOnce"): ListenerSet<A> {
  const listeners = new Set<Listener<A>>();
  return {
    add(listener) {
      const entry: Listener<A> = repeated === "heldOnce" ? listener : (...args) => listener(...args);
      listeners.add(entry);
      return () => {
        listeners.delete(entry);
      };
    },
    notify(...args) {
      for (const listener of [...listeners]) {
        try {
          listener(...args);
        } catch (fault) {
          reportFault(fault);
        }
      }
    },
    clear() {
      listeners.clear();
    },
  };
}
