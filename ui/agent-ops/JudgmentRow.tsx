// One market judgment of an agent: traded or not, the price seen and the agent's estimate, its reason
// and the sources it cited.

import { Fragment } from "react";
import type { Judgment } from "../runtime-client/types";
import { formatAmount, formatProbability, formatRelativeTime } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { MarketLink, StatusPill, type RowSlot } from "../kit/widgets";
import { isDisplayableEvidence } from "./evidence";
import { EvidenceRef } from "./EvidenceRef";
import { asFiniteNumber } from "./readers";
import { TraceLink } from "./TraceLink";

export function judgmentKey(judgment: Pick<Judgment, "marketId" | "judgedAt">): string {
  return `j:${judgment.marketId}:${judgment.judgedAt}`;
}

const textsOf = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : []);

export function JudgmentRow({ judgment, onViewTrace, slot }: { judgment: Judgment; onViewTrace?: () => void; slot?: RowSlot | undefined }) {
  const t = useTranslate();
  const traded = judgment.verdict === "open";
  const price = asFiniteNumber(judgment.priceAtJudgment);
  const probability = asFiniteNumber(judgment.probability);
  const reason = typeof judgment.reason === "string" ? judgment.reason.trim() : "";

  const cited = textsOf(judgment.citations).filter(isDisplayableEvidence);
  const evidence = cited.length > 0 ? [] : textsOf(judgment.evidence).filter(isDisplayableEvidence);
  const sources = cited.length > 0 ? cited : evidence;

  const priceLine = [price !== undefined ? `yes ${formatAmount(price)}` : undefined, probability !== undefined ? `est. ${formatProbability(probability)}` : undefined]
    .filter((part) => part !== undefined)
    .join(" · ");

  return (
    <li className="flex items-start gap-3 rounded-[10px] border border-line bg-surface px-3 py-2.5" {...slot}>
      <span
        className="shrink-0 pt-px"
        title={t(traded ? "components2.judgmentRow.verdictTitleOpen" : "components2.judgmentRow.verdictTitlePass")}
      >
        <StatusPill kind={traded ? "ok" : "muted"}>
          {t(traded ? "shell.trace.judge.verdictTraded" : "shell.trace.judge.verdictNoTrade")}
        </StatusPill>
      </span>
      <div className="flex min-w-0 flex-1 flex-col gap-1 text-[13px]">
        <div className={judgment.question ? undefined : "font-mono"}>
          <MarketLink
            question={judgment.question}
            slug={judgment.slug}
            marketId={judgment.marketId}
            eventTitle={judgment.eventTitle}
            shortTitle={judgment.shortTitle}
          />
        </div>
        {priceLine ? <div className="font-mono text-[12px] text-muted">{priceLine}</div> : null}
        {reason ? <p className="m-0">{judgment.reason}</p> : null}
        {sources.length > 0 ? (
          <div className="text-[12px] text-text-2">
            <span className="text-muted">{t(cited.length > 0 ? "components2.judgmentRow.cited" : "components2.judgmentRow.sources")}: </span>
            {sources.map((value, i) => (
              <Fragment key={i}>
                {i > 0 ? " · " : null}
                <EvidenceRef value={value} />
              </Fragment>
            ))}
          </div>
        ) : null}
      </div>
      <div className="flex shrink-0 flex-col items-end gap-1">
        {typeof judgment.judgedAt === "number" ? (
          <span className="whitespace-nowrap text-[12px] text-muted">{formatRelativeTime(judgment.judgedAt)}</span>
        ) : null}
        {onViewTrace ? <TraceLink onClick={onViewTrace} /> : null}
      </div>
    </li>
  );
}
