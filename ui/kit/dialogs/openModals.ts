// How many of the UI's modal dialogs are open right now, so that a global shortcut does not put a second
// window over one (and run a command beneath it).

import { useEffect } from "react";

let openModals = 0;

export function anyModalOpen(): boolean {
  return openModals > 0;
}

/** Counts the calling dialog as open while `open` is true and it is mounted. */
export function useOpenModalCount(open: boolean): void {
  useEffect(() => {
    if (!open) return undefined;
    openModals += 1;
    return () => {
      openModals -= 1;
    };
  }, [open]);
}
