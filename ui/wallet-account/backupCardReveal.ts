// "Back up now" elsewhere in the window leads to the wallet screen's backup card itself, not to the top of
// the wallet panel: the request waits here until the card is on screen, then scrolls it into view once.

import { useEffect, type RefObject } from "react";
import { createListenerSet } from "../shell/kit";

let pending = false;
const listeners = createListenerSet();

/** Asks the backup card to come into view, now when it is shown, else as soon as it is. */
export function revealBackupCard(): void {
  pending = true;
  listeners.notify();
}

/** Scrolls `card` into view whenever a reveal is pending and the card is mounted (`shown` says when). */
export function useBackupCardReveal(card: RefObject<HTMLElement>, shown: boolean): void {
  useEffect(() => {
    const reveal = () => {
      if (!pending || !card.current) return;
      pending = false;
      card.current.scrollIntoView({ block: "start", behavior: "smooth" });
    };
    if (!shown) return undefined;
    reveal();
    return listeners.add(reveal);
  }, [card, shown]);
}
