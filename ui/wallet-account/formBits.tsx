// The shared look of the wallet forms: labelled fields, the warning box and the small texts under a field.

import type { ReactNode } from "react";
import { mergeClasses } from "../kit/cn";
import { toneClass, type TextTone } from "./toneClass";

export const inputClass =
  "w-full rounded-[8px] border border-line-strong bg-surface-2 px-2.5 py-1.5 text-[13px] text-text placeholder:text-muted disabled:opacity-60";

/** The plain button of the account screen's sections. */
export const accountButtonClass =
  "shrink-0 whitespace-nowrap rounded-md border border-line-strong bg-surface-2 px-3 py-1.5 text-[13px] text-text hover:bg-surface disabled:cursor-not-allowed disabled:opacity-50";

/** A labelled control; `aside` (a Max button) sits beside it, outside the label's accessible name. */
export function Field({ label, children, aside }: { label: ReactNode; children: ReactNode; aside?: ReactNode }) {
  const field = (
    <label className="flex min-w-0 flex-1 flex-col gap-1 text-[13px]">
      <span className="text-muted">{label}</span>
      {children}
    </label>
  );
  if (!aside) return field;
  return (
    <div className="flex items-end gap-2">
      {field}
      {aside}
    </div>
  );
}

export function WarningBox({ children }: { children: ReactNode }) {
  return (
    <div role="note" className="rounded-[8px] border border-warn/40 bg-warn-weak px-3 py-2 text-[13px] text-text">
      {children}
    </div>
  );
}

export function Note({ tone = "muted", children, className }: { tone?: TextTone; children: ReactNode; className?: string }) {
  return <p className={mergeClasses("m-0 text-[12px]", toneClass[tone], className)}>{children}</p>;
}

export function ReviewBox({ children }: { children: ReactNode }) {
  return <div className="flex flex-col gap-1 rounded-[8px] border border-line bg-surface-2 px-3 py-2 text-[13px]">{children}</div>;
}
