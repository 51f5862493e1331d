import type { ReactNode } from "react";
import { mergeClasses } from "../cn";

export type StatusPillKind = "code" | "ok" | "warn" | "error" | "muted";
export type Tone = "ok" | "warn" | "danger" | "muted";

const pillKinds: Record<StatusPillKind, string> = {
  code: "bg-accent-weak text-accent font-mono",
  ok: "bg-ok-weak text-ok uppercase tracking-[0.4px]",
  warn: "bg-warn-weak text-warn uppercase tracking-[0.4px]",
  error: "bg-danger-weak text-danger uppercase tracking-[0.4px]",
  muted: "bg-surface-2 text-text-2 uppercase tracking-[0.4px]",
};

export function StatusPill({ kind, children }: { kind: StatusPillKind; children?: ReactNode }) {
  return (
    <span
      data-kind={kind}
      className={mergeClasses("inline-flex items-center whitespace-nowrap rounded-full px-2 py-px text-[12px]", pillKinds[kind])}
    >
      {children}
    </span>
  );
}

const tones: Record<Tone, string> = {
  ok: "bg-ok-weak text-ok",
  warn: "bg-warn-weak text-warn",
  danger: "bg-danger-weak text-danger",
  muted: "bg-surface-2 text-muted",
};

export function ToneBadge({ tone, children, hint }: { tone: Tone; children?: ReactNode; hint?: string }) {
  return (
    <span
      data-tone={tone}
      title={hint}
      className={mergeClasses("inline-flex items-center whitespace-nowrap rounded-full px-2 py-px text-[12px] font-medium", tones[tone])}
    >
      {children}
    </span>
  );
}
