import type { ReactNode } from "react";
import { HelpTip } from "./HelpTip";

export function EmptyState({ children }: { children?: ReactNode }) {
  return (
    <div className="rounded-[12px] border border-dashed border-line-strong p-5 text-center text-[14px] text-muted">
      {children}
    </div>
  );
}

export function SectionHeading({ children, hint, right }: { children?: ReactNode; hint?: string; right?: ReactNode }) {
  return (
    <div className="mb-2.5 mt-4 flex w-full flex-wrap items-center justify-between gap-2">
      <h2 className="flex items-center font-sans text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">
        {children}
        {hint ? <HelpTip text={hint} /> : null}
      </h2>
      {right}
    </div>
  );
}
