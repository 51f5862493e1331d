// The outcome of a sell-all. A clean note leaves by itself; one that says something is still wrong (a
// failed sell, an agent NOT stopped) stays until the user dismisses it.

import { useEffect, useMemo } from "react";
import type { FlattenResult } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { useTranslate } from "../kit/i18n";
import { bareButton } from "../kit";
import { flattenLines, flattenNoteStays } from "./flattenNote";
import { flattenNoteMs } from "./workspaceActions";

export function FlattenResultNote({ result, onDismiss }: { result: FlattenResult; onDismiss: () => void }) {
  const t = useTranslate();
  const lines = useMemo(() => flattenLines(result, t), [result, t]);
  const stays = flattenNoteStays(lines);
  useEffect(() => {
    if (stays) return;
    const timer = setTimeout(onDismiss, flattenNoteMs);
    return () => clearTimeout(timer);
  }, [result, stays, onDismiss]);
  return (
    <div role="status" className="flex flex-col gap-1 rounded-[10px] border border-line bg-surface-2 px-3 py-2 text-[13px]">
      {lines.map((line, i) => (
        <p key={i} className={mergeClasses("m-0", line.danger && "text-danger")}>
          {line.text}
        </p>
      ))}
      <button type="button" className={mergeClasses(bareButton, "w-fit text-accent underline")} onClick={onDismiss}>
        {t("agentRun.shared.dismiss")}
      </button>
    </div>
  );
}
