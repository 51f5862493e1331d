// Small building blocks of the agent configuration forms: the open section with its Default/Customized
// badge and reset link, the switch row, and the shared look of inputs.

import { useId, type ReactNode } from "react";
import { mergeClasses } from "../kit/cn";
import { useTranslate } from "../kit/i18n";

export const inputClass =
  "rounded-[8px] border border-line-strong bg-surface-2 px-2.5 py-1.5 text-[13px] text-text placeholder:text-muted disabled:opacity-60";
export const linkButtonClass =
  "border-0 bg-transparent p-0 text-[12px] text-accent underline-offset-2 shadow-none hover:bg-transparent hover:underline hover:shadow-none";

/** A section that starts open, its summary line given by the caller. */
export function OpenSection({ summary, children }: { summary: ReactNode; children?: ReactNode }) {
  return (
    <details open className="group rounded-[12px] border border-line bg-surface px-4 py-3">
      <summary className="flex cursor-pointer list-none items-center gap-2 marker:hidden">{summary}</summary>
      <div className="mt-3 flex flex-col gap-2">{children}</div>
    </details>
  );
}

/** The upper-case title; with `isDefault` not null, a Default/Customized badge and a reset link. */
export function DefaultBadgeHeading({
  title,
  isDefault,
  onReset,
}: {
  title: ReactNode;
  isDefault: boolean | null;
  onReset: () => void;
}) {
  const t = useTranslate();
  return (
    <span className="flex w-full flex-wrap items-center gap-2">
      <span className="text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">{title}</span>
      {isDefault !== null ? (
        <>
          <span
            className={mergeClasses(
              "rounded-full px-2 py-px text-[11px] font-medium",
              isDefault ? "bg-surface-2 text-muted" : "bg-accent-weak text-accent",
            )}
          >
            {t(isDefault ? "agentConfig.config.defaultBadge" : "agentConfig.config.customizedBadge")}
          </span>
          <button
            type="button"
            className={linkButtonClass}
            onClick={(e) => {
              // The link sits in the summary line; it must not fold the section.
              e.preventDefault();
              onReset();
            }}
          >
            {t("agentConfig.config.resetToDefault")}
          </button>
        </>
      ) : null}
    </span>
  );
}

export function SwitchRow({
  label,
  hint,
  sub,
  checked,
  disabled,
  onToggle,
}: {
  label: ReactNode;
  hint?: string;
  sub?: ReactNode;
  checked: boolean;
  disabled?: boolean;
  onToggle: () => void;
}) {
  // The switch is named by the label itself, which is often markup (a skill or source id in code).
  const labelId = useId();
  return (
    <div className="flex items-start justify-between gap-3 py-1">
      <div className="flex min-w-0 flex-col">
        {/* A name the user typed can be any length: cut to the row, the caller's tooltip holds it whole. */}
        <span className="flex min-w-0 items-baseline text-[13px] text-text">
          <span id={labelId} className="min-w-0 truncate">
            {label}
          </span>
          {hint ? <span className="ml-1.5 text-[12px] text-muted">{hint}</span> : null}
        </span>
        {sub ? <div className="text-[12px] text-muted">{sub}</div> : null}
      </div>
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-labelledby={labelId}
        disabled={disabled}
        onClick={onToggle}
        className={mergeClasses(
          "relative h-[20px] w-[36px] shrink-0 rounded-full border-0 p-0 transition-colors disabled:opacity-50",
          checked ? "bg-accent hover:bg-accent" : "bg-line-strong hover:bg-line-strong",
        )}
      >
        <span
          aria-hidden="true"
          className={mergeClasses(
            "absolute top-[2px] h-[16px] w-[16px] rounded-full bg-white shadow transition-[left]",
            checked ? "left-[18px]" : "left-[2px]",
          )}
        />
      </button>
    </div>
  );
}

/** Same members, in any order. */
export function sameMembers(a: readonly string[] | undefined, b: readonly string[] | undefined): boolean {
  const left = new Set(a ?? []);
  const right = new Set(b ?? []);
  return left.size === right.size && [...left].every((item) => right.has(item));
}
