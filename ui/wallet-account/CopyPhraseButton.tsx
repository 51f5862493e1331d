import { useEffect, useRef, useState } from "react";
import { useTranslate } from "../kit/i18n";
import { Note } from "./formBits";

export const copyStateMs = 3_000;

type CopyState = "idle" | "copied" | "failed";

/** Copies the whole phrase; "Copied" shows only once the clipboard has taken it. */
export function CopyPhraseButton({ phrase }: { phrase: string }) {
  const t = useTranslate();
  const [state, setState] = useState<CopyState>("idle");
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
    clearTimeout(timer.current);
    timer.current = setTimeout(() => mounted.current && setState("idle"), copyStateMs);
    let outcome: CopyState = "failed";
    try {
      const clipboard = typeof navigator !== "undefined" ? navigator.clipboard : undefined;
      if (clipboard?.writeText) {
        await clipboard.writeText(phrase);
        outcome = "copied";
      }
    } catch {
      outcome = "failed";
    }
    if (mounted.current) setState(outcome);
  }

  return (
    <div className="flex flex-col gap-1">
      <button type="button" className="self-start" onClick={() => void copy()}>
        {state === "copied" ? t("wallet.copyMnemonic.copied") : t("wallet.copyMnemonic.copyButton")}
      </button>
      {state === "copied" ? <Note tone="warn">{t("wallet.copyMnemonic.copiedHint")}</Note> : null}
      {state === "failed" ? <Note tone="danger">{t("wallet.copyMnemonic.clipboardUnavailable")}</Note> : null}
    </div>
  );
}

/** The words of a phrase in numbered cells. */
export function PhraseGrid({ phrase, columns }: { phrase: string; columns: 3 | 4 }) {
  const words = phrase.split(" ").filter((w) => w !== "");
  return (
    <ol className={`m-0 grid list-none gap-1.5 p-0 ${columns === 3 ? "grid-cols-3" : "grid-cols-4"}`}>
      {words.map((word, i) => (
        <li key={i} className="rounded-[6px] border border-line bg-surface-2 px-2 py-1 font-mono text-[13px] text-text">
          {i + 1}. {word}
        </li>
      ))}
    </ol>
  );
}
