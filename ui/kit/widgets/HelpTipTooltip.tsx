// HelpTip's tooltip, in a chunk of its own with the tooltip and positioning libraries; HelpTip shows its
// marker until this arrives.

import * as Tooltip from "@radix-ui/react-tooltip";
import { useRef, type ReactElement } from "react";
import { useFocusAtMount } from "../lateComponent";

export type HelpTipTooltipProps = {
  marker: ReactElement;
  text: string;
  /** The pointer or the focus was on the stand-in marker when this arrived. */
  openAtStart: boolean;
  focusAtStart: boolean;
};

export function HelpTipTooltip({ marker, text, openAtStart, focusAtStart }: HelpTipTooltipProps) {
  // Typed as the tooltip library types its trigger; the marker is a span.
  const markerRef = useRef<HTMLButtonElement>(null);
  useFocusAtMount(markerRef, focusAtStart);
  return (
    <Tooltip.Provider delayDuration={0} skipDelayDuration={0}>
      <Tooltip.Root delayDuration={0} defaultOpen={openAtStart}>
        <Tooltip.Trigger asChild ref={markerRef}>
          {marker}
        </Tooltip.Trigger>
        <Tooltip.Portal>
          <Tooltip.Content
            side="top"
            sideOffset={6}
            collisionPadding={12}
            // Kept inside the window even where that parts it from a marker at the very edge.
            sticky="always"
            className="z-50 max-w-[300px] rounded-md border border-line bg-surface px-2.5 py-1.5 text-[13px] font-normal normal-case leading-[1.45] tracking-normal text-text-2 shadow-card"
          >
            {text}
            <Tooltip.Arrow className="fill-[var(--surface)]" />
          </Tooltip.Content>
        </Tooltip.Portal>
      </Tooltip.Root>
    </Tooltip.Provider>
  );
}
