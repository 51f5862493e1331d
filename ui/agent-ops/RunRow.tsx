// One agent run in a feed: its kind, the agent and model usage, and the summary, or for an error run
// its plain explanation (the raw error text is not shown).

import type { RunResult } from "../runtime-client/types";
import { formatRelativeTime } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { StatusPill, type RowSlot } from "../kit/widgets";
import { AgentSummary } from "./AgentSummary";
import { classifyRunError, formatTokenCount, isOutOfCreditText } from "./runErrors";
import { TraceLink } from "./TraceLink";

export type RunRowProps = {
  run: RunResult;
  showAgent?: boolean;
  agentLabel?: string;
  onViewTrace?: () => void;
  onTopUp?: () => void;
  /** Where a windowed list places the row. */
  slot?: RowSlot | undefined;
};

export function RunRow({ run, showAgent = true, agentLabel, onViewTrace, onTopUp, slot }: RunRowProps) {
  const t = useTranslate();
  const text = typeof run.text === "string" ? run.text.trim() : "";
  const usage = run.usage;

  const pill = run.isError ? (
    <StatusPill kind="error">{t("components2.runRow.badgeError")}</StatusPill>
  ) : run.silent ? (
    <StatusPill kind="muted">{t("components2.runRow.badgeSilent")}</StatusPill>
  ) : (
    <StatusPill kind="ok">{t("components2.runRow.badgeAnalysis")}</StatusPill>
  );

  const header: string[] = [];
  if (showAgent) header.push(agentLabel ?? run.agentId);
  if (usage) {
    header.push(
      t(usage.calls === 1 ? "components2.runRow.usage_one" : "components2.runRow.usage_other", {
        n: usage.calls,
        tokensIn: formatTokenCount(usage.inputTokens),
        tokensOut: formatTokenCount(usage.outputTokens),
      }),
    );
  }

  let body;
  if (run.isError) {
    body = (
      <p className="m-0 text-[13px]">
        {classifyRunError(text)}
        {onTopUp && isOutOfCreditText(text) ? (
          <>
            {" "}
            <button
              type="button"
              onClick={onTopUp}
              className="border-0 bg-transparent p-0 text-accent underline shadow-none hover:bg-transparent"
            >
              {t("shell.outOfCredit.addCredit")}
            </button>
          </>
        ) : null}
      </p>
    );
  } else if (text === "") {
    body = <p className="m-0 text-[13px] text-muted">{t("components2.runRow.nothingToReport")}</p>;
  } else {
    body = <AgentSummary text={text} />;
  }

  return (
    <li className="flex items-start gap-3 rounded-[10px] border border-line bg-surface px-3 py-2.5" {...slot}>
      <div className="shrink-0 pt-px">{pill}</div>
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        {header.length > 0 ? <div className="truncate font-mono text-[11px] text-muted">{header.join(" · ")}</div> : null}
        {body}
      </div>
      <div className="flex shrink-0 flex-col items-end gap-1">
        {typeof run.at === "number" ? <span className="whitespace-nowrap text-[12px] text-muted">{formatRelativeTime(run.at)}</span> : null}
        {onViewTrace ? <TraceLink onClick={onViewTrace} /> : null}
      </div>
    </li>
  );
}
