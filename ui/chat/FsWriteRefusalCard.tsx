// Drawn in place of a file tool row that the runtime refused because its path lies outside every
// folder the agent may write to: the user grants a folder and the turn runs again.

import { FolderPlus } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import type { FsWriteRefusal } from "./fsWriteRefusal";

export type FsWriteRefusalCardProps = {
  refusal: FsWriteRefusal;
  onAllow: (defaultPath?: string) => Promise<void>;
  /** The thread is in flight. */
  busy: boolean;
};

export function FsWriteRefusalCard({ refusal, onAllow, busy }: FsWriteRefusalCardProps) {
  const t = useTranslate();
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const allow = async () => {
    setError(null);
    setRunning(true);
    try {
      await onAllow(refusal.defaultPath);
    } catch (failure) {
      if (mounted.current) setError(errorText(failure));
    } finally {
      if (mounted.current) setRunning(false);
    }
  };

  return (
    <div className="flex flex-col gap-2 rounded-md border border-line border-l-[3px] border-l-warn bg-surface px-3.5 py-3">
      <p className="text-[13px] text-text">{t("chat.fsWrite.refused")}</p>
      <p className="break-all font-mono text-[11px] leading-snug text-text-2">{refusal.reason}</p>
      <div className="flex flex-wrap items-center gap-3">
        <button
          type="button"
          disabled={running || busy}
          onClick={() => void allow()}
          className="inline-flex items-center gap-1.5 px-3 py-1 text-[12px] disabled:opacity-50"
        >
          <FolderPlus size={14} aria-hidden />
          {t("chat.fsWrite.allowFolder")}
        </button>
        <span className="text-[12px] text-muted">{t("chat.fsWrite.hint")}</span>
      </div>
      {error !== null && (
        <p role="alert" className="text-[12px] text-danger">
          {t("chat.fsWrite.error", { error })}
        </p>
      )}
    </div>
  );
}
