import { useEffect, useRef, useState } from "react";
import { mergeClasses } from "../cn";
import { useTranslate } from "../i18n";

const copiedMs = 900;

/** A "copy" button that reads "copied" for a moment, only once the clipboard has taken the value. */
export function CopyButton({ value, className }: { value: string; className?: string }) {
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

  return (
    <button type="button" onClick={() => void copy()} className={mergeClasses("shrink-0 px-2 py-0.5 text-[12px]", className)}>
      {copied ? t("components2.addressRow.copied") : t("components2.addressRow.copy")}
    </button>
  );
}
