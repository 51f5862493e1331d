// The chat's approval mode: ask first, or approve automatically within the agents' limits.

import { Check, Hand, Zap } from "lucide-react";
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { useTranslate } from "../kit/i18n";

export type ApprovalModeMenuProps = {
  auto: boolean;
  onPick: (auto: boolean) => void;
};

const modes = [
  { auto: false, label: "chat.approvalMode.manual", desc: "chat.approvalMode.manualDesc", Icon: Hand },
  { auto: true, label: "chat.approvalMode.auto", desc: "chat.approvalMode.autoDesc", Icon: Zap },
] as const;

export function ApprovalModeMenu({ auto, onPick }: ApprovalModeMenuProps) {
  const t = useTranslate();
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const current = modes.find((mode) => mode.auto === auto) ?? modes[0];

  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: MouseEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpen(false);
    };
    window.addEventListener("mousedown", onPointerDown, true);
    return () => window.removeEventListener("mousedown", onPointerDown, true);
  }, [open]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== "Escape" || !open) return;
    event.preventDefault();
    event.stopPropagation();
    setOpen(false);
  };

  const choose = (chosen: boolean) => {
    setOpen(false);
    if (chosen !== auto) onPick(chosen);
  };

  return (
    <div ref={root} className="relative" onKeyDown={onKeyDown}>
      <button
        type="button"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
        className="inline-flex h-7 items-center gap-1.5 rounded-full border-line bg-transparent px-2.5 py-0 text-[12px] text-text-2"
      >
        <current.Icon size={13} aria-hidden />
        {t(current.label)}
      </button>
      {open && (
        <div
          role="menu"
          aria-label={t("chat.approvalMode.title")}
          className="absolute bottom-full left-0 z-30 mb-2 w-[288px] rounded-lg border border-line bg-surface p-1.5 shadow-card"
        >
          <p className="px-2 pb-1 pt-0.5 text-[11px] font-semibold uppercase tracking-[0.5px] text-muted">
            {t("chat.approvalMode.title")}
          </p>
          {modes.map((mode) => (
            <button
              key={String(mode.auto)}
              type="button"
              role="menuitemradio"
              aria-checked={mode.auto === auto}
              onClick={() => choose(mode.auto)}
              className="flex w-full items-start gap-2 rounded-md border-0 bg-transparent px-2 py-1.5 text-left hover:bg-surface-2 hover:shadow-none"
            >
              <mode.Icon size={14} className="mt-0.5 shrink-0 text-text-2" aria-hidden />
              <span className="flex min-w-0 flex-1 flex-col">
                <span className="text-[13px] text-text">{t(mode.label)}</span>
                <span className="text-[11px] text-muted">{t(mode.desc)}</span>
              </span>
              <Check size={14} className={`mt-0.5 shrink-0 text-accent ${mode.auto === auto ? "" : "invisible"}`} aria-hidden />
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
