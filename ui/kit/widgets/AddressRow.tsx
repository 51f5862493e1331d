import { mergeClasses } from "../cn";
import { CopyButton } from "./CopyButton";

/** A value with a copy button that reads "copied" only once the clipboard has taken the value. */
export function AddressRow({ label, value, stacked = false }: { label?: string; value: string; stacked?: boolean }) {
  const button = <CopyButton value={value} />;

  if (stacked) {
    return (
      <div className="flex flex-col gap-1 text-[13px]">
        {label ? <span className="text-muted">{label}</span> : null}
        <div className="flex items-start gap-2">
          <span className="min-w-0 break-all font-mono">{value}</span>
          {button}
        </div>
      </div>
    );
  }
  return (
    <div className="flex items-center gap-2 text-[13px]">
      {label ? <span className="w-[88px] shrink-0 text-muted">{label}</span> : null}
      <span title={value} className={mergeClasses("min-w-0 flex-1 truncate font-mono")}>
        {value}
      </span>
      {button}
    </div>
  );
}
