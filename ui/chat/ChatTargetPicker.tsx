// The list of whom the conversation talks to: the fleet supervisor, then every agent. While it is open
// it takes Escape, the arrows and Enter at the window before the composer sees them, so Enter picks a
// target instead of sending the message. It is drawn on a layer above the page, anchored to its owner
// and kept inside the window, so a short window or a long fleet never clips its heading. The room the
// layer measures is in window pixels, so it is divided by the browser build's zoom of the content.

import * as Popover from "@radix-ui/react-popover";
import { useEffect, useRef, useState, type RefObject } from "react";
import { useTranslate } from "../kit/i18n";
import { VenueChip } from "../kit/widgets";
import { supervisorLabel, supervisorTarget, type ChatAgent } from "./chatThreadView";

export type ChatTargetPickerProps = {
  open: boolean;
  agents: readonly ChatAgent[];
  onPick: (target: string) => void;
  onClose: () => void;
  /** A pointer press outside this element closes the picker (the pill and its picker, or the composer). */
  within: RefObject<HTMLElement>;
};

export function ChatTargetPicker({ open, agents, onPick, onClose, within }: ChatTargetPickerProps) {
  const t = useTranslate();
  const entries = [supervisorTarget, ...agents.map((agent) => agent.agentId)];
  const [highlight, setHighlight] = useState(0);
  // The window listener reads what is drawn now; it is attached once per opening.
  const latest = useRef({ entries, highlight, onPick, onClose });
  const layer = useRef<HTMLDivElement>(null);
  latest.current = { entries, highlight, onPick, onClose };

  useEffect(() => {
    if (open) setHighlight(0);
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.isComposing) return;
      const { entries: now, highlight: at } = latest.current;
      const count = now.length;
      if (event.key === "Escape") latest.current.onClose();
      else if (event.key === "ArrowDown") setHighlight((at + 1) % count);
      else if (event.key === "ArrowUp") setHighlight((at - 1 + count) % count);
      else if (event.key === "Enter") latest.current.onPick(now[at] ?? supervisorTarget);
      else return;
      event.preventDefault();
      event.stopPropagation();
    };
    const onPointerDown = (event: MouseEvent) => {
      const target = event.target as Node;
      if (layer.current?.contains(target)) return;
      if (within.current && !within.current.contains(target)) latest.current.onClose();
    };
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("mousedown", onPointerDown, true);
    return () => {
      window.removeEventListener("keydown", onKeyDown, true);
      window.removeEventListener("mousedown", onPointerDown, true);
    };
  }, [open, within]);

  if (!open) return null;

  // The keys and outside presses are this component's own (above), so the layer's are turned off, and
  // focus stays in the composer while the user keeps typing.
  const keepOwn = (event: Event) => event.preventDefault();
  return (
    <Popover.Root open>
      <Popover.Anchor virtualRef={within as RefObject<HTMLElement>} />
      <Popover.Portal>
        <Popover.Content
          ref={layer}
          side="top"
          align="start"
          sideOffset={8}
          collisionPadding={8}
          onOpenAutoFocus={keepOwn}
          onCloseAutoFocus={keepOwn}
          onEscapeKeyDown={keepOwn}
          onInteractOutside={keepOwn}
          data-testid="chat-target-picker"
          className="z-50 flex max-h-[calc(var(--radix-popover-content-available-height)_/_var(--ui-zoom,_1))] w-[288px] flex-col rounded-lg border border-line bg-surface p-1.5 shadow-card outline-none"
        >
          <p className="shrink-0 px-2 pb-1 pt-0.5 text-[11px] font-semibold uppercase tracking-[0.5px] text-muted">{t("chat.target.pick")}</p>
          <ul role="listbox" aria-label={t("chat.target.pick")} className="flex max-h-[320px] min-h-0 flex-col gap-0.5 overflow-y-auto">
            {entries.map((target, index) => (
              <li
                key={target}
                role="option"
                aria-selected={index === highlight}
                title={target === supervisorTarget ? undefined : target}
                onMouseEnter={() => setHighlight(index)}
                onClick={() => onPick(target)}
                className={`flex cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 ${index === highlight ? "bg-surface-2" : ""}`}
              >
                {target === supervisorTarget ? (
                  <div className="flex min-w-0 flex-col">
                    <span className="font-mono text-[13px] text-text">{supervisorLabel}</span>
                    <span className="text-[11px] text-muted">{t("chat.target.supervisorDesc")}</span>
                  </div>
                ) : (
                  <AgentEntry agent={agents[index - 1]!} />
                )}
              </li>
            ))}
          </ul>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}

function AgentEntry({ agent }: { agent: ChatAgent }) {
  const name = typeof agent.name === "string" ? agent.name : "";
  const named = name !== "" && name !== agent.agentId;
  return (
    <>
      <div className="flex min-w-0 flex-1 flex-col">
        {named ? (
          <>
            <span className="truncate text-[13px] text-text">{name}</span>
            <span className="truncate font-mono text-[10px] text-muted">{agent.agentId}</span>
          </>
        ) : (
          <span className="truncate font-mono text-[13px] text-text">{agent.agentId}</span>
        )}
      </div>
      {typeof agent.venue === "string" && <VenueChip venue={agent.venue} />}
    </>
  );
}
