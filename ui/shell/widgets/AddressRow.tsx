import { useEffect, useRef, useState } from "react";
import { mergeClasses } from "../cn";
import { useTranslate } from "../i18n";

const copiedMs = 900;

/** A value with a copy button that reads "copied" only once the clipboard has taken the value. */
export function AddressRow({ label, value, stacked = false }: { label?: string; value: string; stacked?: boolean }) {
  const t = useTranslate();
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      clearTimeout(timer.current);
    };
  }, []);

  async function copy() {
    const clipboard = typeof navigator !== "undefined" ? navigator.clipboard : undefined;
    if (!clipboard?.writeText) return;
    try {
      await clipboard.writeText(value);
    } catch {
      // A refused write must not claim success: the clipboard still holds whatever was there before.
      return;
    }
    if (!mounted.current) return;
    setCopied(true);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(false), copiedMs);
  }

  const button = (
    <button type="button" onClick={() => void copy()} className="shrink-0 px-2 py-0.5 text-[12px]">
      {copied ? t("components2.addressRow.copied") : t("components2.addressRow.copy")}
    </button>
  );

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
