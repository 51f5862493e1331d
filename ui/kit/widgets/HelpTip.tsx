// The marker is shown at once; its tooltip with the tooltip and positioning libraries is a chunk of its
// own, fetched when a pointer or the focus first reaches a marker (or the page is idle), and shown then
// if the pointer or the focus is still there.

import { cloneElement, useRef } from "react";
import { useTranslate } from "../i18n";
import { lateComponent } from "../lateComponent";

const tooltip = lateComponent(() => import("./HelpTipTooltip").then((m) => m.HelpTipTooltip));

/** Fetches the tooltip's chunk; a failed fetch is tried again at the next use. */
export const preloadHelpTip: () => void = tooltip.preload;

/** A "?" marker whose tooltip opens at once on hover or focus. */
export function HelpTip({ text }: { text: string }) {
  const t = useTranslate();
  const Tip = tooltip.useLoaded();
  const standIn = useRef<HTMLSpanElement>(null);
  const hovered = useRef(false);
  const marker = (
    <span
      role="button"
      tabIndex={0}
      aria-label={t("common.whatIsThis")}
      className="ml-1 inline-flex h-[14px] w-[14px] cursor-help select-none items-center justify-center rounded-full border border-current align-middle text-[10px] font-semibold normal-case leading-none tracking-normal text-muted opacity-80 hover:opacity-100"
    >
      ?
    </span>
  );
  if (Tip) {
    // The first render with the tooltip still sees the stand-in, which may have the pointer or the focus.
    const focused = standIn.current !== null && document.activeElement === standIn.current;
    return <Tip marker={marker} text={text} openAtStart={focused || (standIn.current !== null && hovered.current)} focusAtStart={focused} />;
  }
  return cloneElement(marker, {
    ref: standIn,
    "data-state": "closed",
    onPointerEnter: () => {
      hovered.current = true;
      preloadHelpTip();
    },
    onPointerLeave: () => {
      hovered.current = false;
    },
    onFocus: preloadHelpTip,
  });
}
