import type { ReactNode } from "react";
import { mergeClasses } from "../cn";
import { HelpTip } from "./HelpTip";

const toneColours = { ok: "text-ok", warn: "text-warn", danger: "text-danger" } as const;

export function StatTile({
  label,
  value,
  sub,
  hint,
  tone,
}: {
  label: ReactNode;
  value: ReactNode;
  sub?: ReactNode;
  hint?: string;
  tone?: "ok" | "warn" | "danger";
}) {
  return (
    <div className="min-w-0 rounded-[12px] border border-line bg-surface px-3.5 py-3">
      <div className="flex items-center text-[12px] text-muted">
        {label}
        {hint ? <HelpTip text={hint} /> : null}
      </div>
      <div className={mergeClasses("font-display text-[19px] font-semibold tabular-nums", tone ? toneColours[tone] : "text-text")}>
        {value}
      </div>
      {sub !== undefined && sub !== null ? <div className="truncate text-[13px] text-muted">{sub}</div> : null}
    </div>
  );
}
