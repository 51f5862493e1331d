// The application panel's card and its switch row; the switch is a real checkbox, so keyboard and
// assistive use work as for any check box.

import { useId, type ReactNode } from "react";
import { mergeClasses } from "../../kit/cn";
import { HelpTip } from "../../kit/widgets";

export const settingsCard = "rounded-[12px] border border-line bg-surface px-[13px] py-[4.875px]";

/** A row of a settings card; rows after the first are separated by a line. */
export const settingsRow = "flex flex-col gap-1 border-b border-line py-2.5 last:border-b-0";

export type SettingsToggleRowProps = {
  label: ReactNode;
  hint?: string;
  tip?: string;
  desc?: ReactNode;
  checked: boolean;
  disabled?: boolean;
  onChange: (checked: boolean) => void;
};

export function SettingsToggleRow({ label, hint, tip, desc, checked, disabled = false, onChange }: SettingsToggleRowProps) {
  const id = useId();
  return (
    <div className={settingsRow}>
      <div className="flex items-center gap-2">
        <label htmlFor={id} className={mergeClasses("text-[14px] text-text", disabled ? "cursor-not-allowed" : "cursor-pointer")}>
          {label}
        </label>
        {hint ? <span className="text-[12px] text-muted">{hint}</span> : null}
        {tip ? <HelpTip text={tip} /> : null}
        <span className="flex-1" />
        <span className={mergeClasses("relative inline-flex h-[20px] w-[36px] shrink-0", disabled ? "cursor-not-allowed opacity-50" : "cursor-pointer")}>
          <input
            id={id}
            type="checkbox"
            role="switch"
            checked={checked}
            disabled={disabled}
            onChange={(e) => onChange(e.target.checked)}
            className="peer absolute inset-0 m-0 h-full w-full cursor-[inherit] opacity-0"
          />
          <span aria-hidden className="pointer-events-none h-full w-full rounded-full border border-line-strong bg-surface-2 transition-colors peer-checked:border-accent peer-focus-visible:outline peer-focus-visible:outline-2 peer-focus-visible:outline-accent" />
          <span
            aria-hidden
            className="pointer-events-none absolute left-[3px] top-[3px] h-[14px] w-[14px] rounded-full bg-muted transition-transform peer-checked:translate-x-[16px] peer-checked:bg-accent"
          />
        </span>
      </div>
      {desc ? <div className="text-[13px] text-muted">{desc}</div> : null}
    </div>
  );
}

/** A small spinning ring for a button whose action is running; still when reduced motion is asked for. */
export function ButtonSpinner() {
  return (
    <span
      aria-hidden
      className="mr-1.5 inline-block h-[12px] w-[12px] animate-spin rounded-full border-2 border-current border-t-transparent align-[-1px] opacity-70 motion-reduce:animate-none"
    />
  );
}
