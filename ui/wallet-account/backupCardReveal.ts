// "Back up now" elsewhere in the window leads to the wallet screen's backup card itself, not to the top of
// the wallet panel: the request waits here until the card is on screen, then scrolls it into view once.

import { useEffect, type RefObject } from "react";
import { createListenerSet } from "../kit";

let pending = false;
const listeners = createListenerSet();

/** Asks the backup card to come into view, now when it is shown, else as soon as it is. */
export function revealBackupCard(): void {
  pending = true;
  listeners.notify();
}

// The lists above the card load after it appears and push it down; it is kept in view while they settle,
// until the user scrolls or presses anything themselves.
const settleMs = 5000;
const userInputs = ["wheel", "touchstart", "keydown", "pointerdown"] as const;

/** Scrolls `card` into view whenever a reveal is pending and the card is mounted (`shown` says when). */
export function useBackupCardReveal(card: RefObject<HTMLElement>, shown: boolean): void {
  useEffect(() => {
    if (!shown) return undefined;
    let settle: { observer: ResizeObserver; timer: ReturnType<typeof setTimeout> } | undefined;
    const stopSettling = () => {
      if (!settle) return;
      settle.observer.disconnect();
      clearTimeout(settle.timer);
      for (const input of userInputs) window.removeEventListener(input, stopSettling, true);
      settle = undefined;
    };
    const reveal = () => {
      const element = card.current;
      if (!pending || !element) return;
      pending = false;
      stopSettling();
      const scroll = () => element.scrollIntoView({ block: "start" });
      scroll();
      const column = element.parentElement;
      if (column && typeof ResizeObserver !== "undefined") {
        const observer = new ResizeObserver(scroll);
        observer.observe(column);
        settle = { observer, timer: setTimeout(stopSettling, settleMs) };
        for (const input of userInputs) window.addEventListener(input, stopSettling, true);
      }
    };
    reveal();
    const remove = listeners.add(reveal);
    return () => {
      remove();
      stopSettling();
    };
  }, [card, shown]);
}
