// The small tools under a message: copy, retry and the row of tools that shows while the pointer is
// over the message (or a tool has the keyboard focus).

import { Check, Copy, RotateCcw } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { useTranslate } from "../kit/i18n";

export const copiedForMs = 1500;

export const iconButtonClass =
  "inline-flex h-6 w-6 items-center justify-center rounded-sm border-0 bg-transparent p-0 text-muted hover:bg-surface-2 hover:text-text hover:shadow-none disabled:opacity-40";

/** Shown while the pointer is over the message that carries the `group` class. */
export function HoverTools({ children, className = "" }: { children: ReactNode; className?: string }) {
  return (
    <div
      className={`flex items-center gap-1 text-[11px] text-muted opacity-0 transition-opacity group-hover:opacity-100 focus-within:opacity-100 ${className}`}
    >
      {children}
    </div>
  );
}

/** Copies its text; the check mark shows only once the clipboard has taken the text. */
export function CopyButton({ text }: { text: string }) {
  const t = useTranslate();
  const [copied, setCopied] = useState(false);
  const timer = useRef<number | undefined>(undefined);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      window.clearTimeout(timer.current);
    };
  }, []);

  const copy = () => {
    const clipboard = typeof navigator !== "undefined" ? navigator.clipboard : undefined;
    if (!clipboard || typeof clipboard.writeText !== "function") return;
    clipboard.writeText(text).then(
      () => {
        if (!mounted.current) return;
        setCopied(true);
        window.clearTimeout(timer.current);
        timer.current = window.setTimeout(() => setCopied(false), copiedForMs);
      },
      () => {
        if (mounted.current) setCopied(false);
      },
    );
  };

  return (
    <button
      type="button"
      aria-label={t("chat.msg.copy")}
      title={copied ? t("chat.msg.copied") : t("chat.msg.copy")}
      data-copied={copied || undefined}
      onClick={copy}
      className={iconButtonClass}
    >
      {copied ? <Check size={13} className="text-ok" aria-hidden /> : <Copy size={13} aria-hidden />}
    </button>
  );
}

export function RetryButton({ onRetry, busy }: { onRetry: () => void; busy: boolean }) {
  const t = useTranslate();
  return (
    <button
      type="button"
      aria-label={t("chat.msg.retry")}
      title={t("chat.msg.retry")}
      disabled={busy}
      onClick={onRetry}
      className={iconButtonClass}
    >
      <RotateCcw size={13} aria-hidden />
    </button>
  );
}
