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
  // The view on screen: the current one, or the one still fading out after the key changed.
  const [shown, setShown] = useState({ id, entering: initial });
  const leaving = shown.id !== id;
  // A leaving view keeps what it last showed; the next view is whichever key is current when it is gone.
  const last = useRef({ children, className });
  if (!leaving) last.current = { children, className };
  const current = useRef(id);
  current.current = id;

  useLayoutEffect(() => {
    const element = ref.current;
    if (!leaving || !element) return;
    if (!canAnimate()) {
      setShown({ id: current.current, entering: true });
      return;
    }
    const animation = element.animate(frames({ opacity: 1, y: 0 }, { opacity: 0, y: exit.y }, still), {
      duration: exit.duration,
      easing: exit.easing ?? "ease-in-out",
      fill: "forwards",
    });
    animation.onfinish = () => setShown({ id: current.current, entering: true });
    // Back to the shown key before the fade ended: the view simply stays.
    return () => {
      animation.onfinish = null;
      animation.cancel();
    };
    // A newer key while fading restarts nothing: the fade ends, then the newest key comes in.
  }, [leaving, shown.id]);

  useLayoutEffect(() => {
    const element = ref.current;
    if (!shown.entering || !element || !canAnimate()) return;
    element.animate(frames({ opacity: 0, y: enter.y }, { opacity: 1, y: 0 }, still), {
      duration: enter.duration,
      easing: enter.easing ?? "ease-in-out",
      fill: "backwards",
    });
    // Each view comes in once, when it is first shown.
  }, [shown.id]);

  return (
    <div key={shown.id} ref={ref} className={last.current.className}>
      {last.current.children}
    </div>
  );
}
