// The list of whom the conversation talks to: the fleet supervisor, then every agent. While it is open
// it takes Escape, the arrows and Enter at the window before the composer sees them, so Enter picks a
// target instead of sending the message.

import { useEffect, useRef, useState, type RefObject } from "react";
import { useTranslate } from "../shell/i18n";
import { VenueChip } from "../shell/widgets";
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
      if (within.current && !within.current.contains(event.target as Node)) latest.current.onClose();
    };
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("mousedown", onPointerDown, true);
    return () => {
      window.removeEventListener("keydown", onKeyDown, true);
      window.removeEventListener("mousedown", onPointerDown, true);
    };
  }, [open, within]);

  if (!open) return null;

  return (
    <div className="absolute bottom-full left-0 z-30 mb-2 w-[288px] rounded-lg border border-line bg-surface p-1.5 shadow-card">
      <p className="px-2 pb-1 pt-0.5 text-[11px] font-semibold uppercase tracking-[0.5px] text-muted">{t("chat.target.pick")}</p>
      <ul role="listbox" aria-label={t("chat.target.pick")} className="flex max-h-[320px] flex-col gap-0.5 overflow-y-auto">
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
    </div>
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
