// A component whose chunk (and the libraries in it) is fetched only when it is about to be used: a light
// stand-in renders in its place until it arrives, then every stand-in renders the real one.

import { useLayoutEffect, useSyncExternalStore, type ComponentType, type RefObject } from "react";
import { createListenerSet } from "./";

export type LateComponent<P> = {
  /** Starts fetching the chunk; a failed fetch is tried again at the next call. */
  preload: () => void;
  /** The component once its chunk has arrived, null before; renders again when it arrives. */
  useLoaded: () => ComponentType<P> | null;
};

export function lateComponent<P>(load: () => Promise<ComponentType<P>>): LateComponent<P> {
  let loaded: ComponentType<P> | null = null;
  let loading: Promise<void> | null = null;
  const arrivals = createListenerSet("eachSubscription");
  return {
    preload: () => {
      loading ??= load().then(
        (component) => {
          loaded = component;
          arrivals.notify();
        },
        () => {
          loading = null;
        },
      );
    },
    useLoaded: () => useSyncExternalStore(arrivals.add, () => loaded),
  };
}

/** Focuses the element once, at mount, when the stand-in it replaces had the focus. */
export function useFocusAtMount(ref: RefObject<HTMLElement>, focus: boolean): void {
  useLayoutEffect(() => {
    if (focus) ref.current?.focus();
    // Only the first mount takes over from the stand-in.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
}
