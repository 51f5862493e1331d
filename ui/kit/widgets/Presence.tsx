// One view at a time, keyed: when the key changes, the old view fades out, and only then does the new
// one come in (from below, fading in). The animations run on the element (the Web Animations API), so no
// animation library is needed; with reduced motion only the fade is left, and where elements cannot
// animate (jsdom) the new view takes the old one's place at once.

import { useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { usePrefersReducedMotion } from "./usePrefersReducedMotion";

/** A fade with a vertical shift: `y` pixels below (or above, negative) the view's place. */
export type Fade = { y: number; duration: number; easing?: string };

export type PresenceProps = {
  /** Which view is shown; a new key replaces the view with a fade. */
  id: string;
  enter: Fade;
  exit: Fade;
  /** Whether the first view comes in too (by default it is simply there). */
  initial?: boolean;
  className?: string;
  children: ReactNode;
};

const canAnimate = () => typeof Element !== "undefined" && typeof Element.prototype.animate === "function";

function frames(from: { opacity: number; y: number }, to: { opacity: number; y: number }, still: boolean): Keyframe[] {
  const move = (y: number) => (still || y === 0 ? {} : { transform: `translateY(${y}px)` });
  return [
    { opacity: from.opacity, ...move(from.y) },
    { opacity: to.opacity, ...move(to.y) },
  ];
}

export function Presence({ id, enter, exit, initial = false, className, children }: PresenceProps) {
  const still = usePrefersReducedMotion();
  const ref = useRef<HTMLDivElement>(null);
  // Every change of key is a new visit, counted, so that going back to the key still fading out brings in a
  // fresh view after the fade (a form opened again starts anew) instead of keeping the old one's state.
  const visit = useRef({ id, serial: 0 });
  if (visit.current.id !== id) visit.current = { id, serial: visit.current.serial + 1 };
  // The view on screen: the current one, or the one still fading out after the key changed.
  const [shown, setShown] = useState({ id, serial: 0, entering: initial });
  const leaving = shown.serial !== visit.current.serial;
  // A leaving view keeps what it last showed; the next view is whichever visit is current when it is gone.
  const last = useRef({ children, className });
  if (!leaving) last.current = { children, className };

  useLayoutEffect(() => {
    const element = ref.current;
    if (!leaving || !element) return;
    const next = () => setShown({ ...visit.current, entering: true });
    if (!canAnimate()) {
      next();
      return;
    }
    const animation = element.animate(frames({ opacity: 1, y: 0 }, { opacity: 0, y: exit.y }, still), {
      duration: exit.duration,
      easing: exit.easing ?? "ease-in-out",
      fill: "forwards",
    });
    animation.onfinish = next;
    return () => {
      animation.onfinish = null;
    };
    // A newer key while fading restarts nothing: the fade ends, then the newest visit comes in.
  }, [leaving, shown.serial, exit.y, exit.duration, exit.easing, still]);

  useLayoutEffect(() => {
    const element = ref.current;
    if (!shown.entering || !element || !canAnimate()) return;
    element.animate(frames({ opacity: 0, y: enter.y }, { opacity: 1, y: 0 }, still), {
      duration: enter.duration,
      easing: enter.easing ?? "ease-in-out",
      fill: "backwards",
    });
    // Each view comes in once, when it is first shown.
  }, [shown.serial, shown.entering, enter.y, enter.duration, enter.easing, still]);

  // A view on its way out takes no input: a click or key meant for the next view (a quick second click)
  // would land on one that is going. React 18 passes `inert` on only as a text attribute.
  const inert = leaving ? { inert: "" } : {};
  return (
    <div key={shown.serial} ref={ref} className={last.current.className} {...inert}>
      {last.current.children}
    </div>
  );
}
