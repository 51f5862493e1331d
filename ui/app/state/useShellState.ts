// The shell store's state for the App to render.

import { useEffect, useState } from "react";
import type { ShellState, ShellStore } from "../../kit/state/shellState";

/**
 * The store's state, rendered again after each change. Unlike an external-store subscription, a change made
 * outside an event handler (the poll's answers) renders at default priority, so it never interrupts and
 * restarts a transition being rendered, such as the main layout's first render; the changes that arrive
 * meanwhile are rendered together once it is committed. A change made in an event handler renders at once.
 */
export function useShellState(store: ShellStore): ShellState {
  const [state, setState] = useState(store.get);
  useEffect(() => {
    const follow = () => setState(store.get());
    // Changes between the first render and this subscription are not missed.
    follow();
    return store.subscribe(follow);
  }, [store]);
  return state;
}
