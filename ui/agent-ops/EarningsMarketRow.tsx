// One market of the earnings tab: what went in, what came back and the net, with the agent's reasons and
// the venue entries behind it when opened.

import { useState } from "react";
import type { OrderReceipt, VenueActivityRow } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { formatAmount, formatDateTime, formatSignedUsd, formatUsd, truncateText } from "../kit/format";
import { useTranslate, type TranslateFn, keyGroup } from "../kit/i18n";
import { MarketLink, StatusPill, type StatusPillKind } from "../kit/widgets";
import { amountOf, cameBackUsd, netUsd, type MarketFlow } from "./earningsModel";
import type { RunFocus } from "./runFocus";
import { DisclosureCaret } from "./traceRows";
import { formatShortDateTime } from "./usDateTime";

export type EarningsMarketRowProps = {
  flow: MarketFlow;
  stillHoldingShares?: number;
  receipts: readonly OrderReceipt[];
  onViewTrace?: (runId: string, focus: RunFocus) => void;
};

const k = keyGroup("agentRun.earnings");
const rationaleLength = 220;
const twoDigits = new Intl.NumberFormat("en-US", { maximumFractionDigits: 2 });

export function cameBackSummary(t: TranslateFn, flow: MarketFlow): string {
  const parts = (
    [
      [flow.soldUsd, "cameBackSoldPart"],
      [flow.redeemedUsd, "cameBackRedeemedPart"],
      [flow.otherUsd, "cameBackOtherPart"],
      [flow.unclassifiedUsd, "cameBackUnclassifiedPart"],
    ] as const
  )
    .filter(([amount]) => amount !== 0)
    .map(([amount, key]) => t(k(key), { amount: formatUsd(amount) }));
  return parts.length === 0 ? t(k("cameBackNothing")) : t(k("cameBackSummary"), { parts: parts.join("; ") });
}

function Fact({ label, value, hint, className }: { label: string; value: string; hint?: string; className?: string }) {
  return (
    <span title={hint} className={mergeClasses("whitespace-nowrap", className)}>
      <span className="text-muted">{label}</span> <span className="font-mono tabular-nums">{value}</span>
    </span>
  );
}

/** Distinct (rationale, run) pairs, newest receipt first. */
function rationalesOf(receipts: readonly OrderReceipt[]): { rationale: string; runId?: string }[] {
  const seen = new Set<string>();
  const lines: { rationale: string; runId?: string }[] = [];
  for (const receipt of [...receipts].sort((a, b) => b.at - a.at)) {
    const rationale = receipt.rationale?.trim();
    if (!rationale) continue;
    const key = JSON.stringify([rationale, receipt.runId ?? null]);
    if (seen.has(key)) continue;
    seen.add(key);
    lines.push(receipt.runId ? { rationale, runId: receipt.runId } : { rationale });
  }
  return lines;
}

export function EarningsMarketRow({ flow, stillHoldingShares, receipts, onViewTrace }: EarningsMarketRowProps) {
  const t = useTranslate();
  const [open, setOpen] = useState(false);
  const holding = (stillHoldingShares ?? 0) > 0;
  const net = netUsd(flow);
  const [pillKind, pillKey]: [StatusPillKind, "holding" | "costUnknown" | "won" | "lost"] = holding
    ? ["muted", "holding"]
    : flow.costBasisMissing
      ? ["muted", "costUnknown"]
      : net >= 0
        ? ["ok", "won"]
        : ["error", "lost"];
  const rationales = rationalesOf(receipts);
  const focus: RunFocus = { ...(flow.conditionId ? { marketId: flow.conditionId } : {}), ...(flow.title ? { label: flow.title } : {}) };
  const entries = [...flow.entries].sort((a, b) => b.at - a.at);

  return (
    <li className="list-none">
      <details className="group rounded-[10px] border border-line bg-surface px-3 py-2.5" onToggle={(e) => setOpen(e.currentTarget.open)}>
        <summary className="flex cursor-pointer list-none items-start gap-2 marker:hidden [&::-webkit-details-marker]:hidden">
          <DisclosureCaret />
          <span title={t(k(`${pillKey}Hint`))} className="shrink-0 pt-px">
            <StatusPill kind={pillKind}>{t(k(`${pillKey}Badge`))}</StatusPill>
          </span>
          <div className="flex min-w-0 flex-1 flex-col gap-1 text-[13px]">
            <span className={flow.title ? "min-w-0" : "min-w-0 font-mono"}>
              <MarketLink question={flow.title} slug={flow.slug} marketId={flow.conditionId ?? flow.key} />
            </span>
            <div className="flex flex-wrap gap-x-3 gap-y-0.5 text-[12px]">
              {flow.boughtOutcomes.length > 0 ? (
                <Fact
                  label={t(k("directionLabel"))}
                  value={flow.boughtOutcomes.join(" + ")}
                  hint={t(k(flow.boughtOutcomes.length > 1 ? "directionBothHint" : "directionHint"))}
                />
              ) : null}
              <Fact label={t(k("putInLabel"))} value={formatUsd(flow.boughtUsd)} hint={t(k("putInHint"))} />
              <Fact label={t(k("cameBackLabel"))} value={formatUsd(cameBackUsd(flow))} hint={cameBackSummary(t, flow)} />
              {flow.boughtShares !== undefined ? <Fact label={t(k("boughtLabel"))} value={twoDigits.format(flow.boughtShares)} /> : null}
              {flow.avgEntryPriceUsd !== undefined ? (
                <Fact
                  label={t(k("avgInLabel"))}
                  value={t("components2.toolCallDetail.perShare", { price: formatAmount(flow.avgEntryPriceUsd) })}
                />
              ) : null}
              <Fact
                label={t(k("lastLabel"))}
                value={formatShortDateTime(flow.lastAt)}
                hint={t(k("lastHint"), { first: formatDateTime(flow.firstAt), last: formatDateTime(flow.lastAt) })}
              />
              {holding ? <span className="whitespace-nowrap text-warn">{t(k("stillHoldingShares"), { shares: twoDigits.format(stillHoldingShares!) })}</span> : null}
            </div>
          </div>
          <span className="shrink-0 whitespace-nowrap text-right text-[13px]">
            {flow.costBasisMissing ? (
              <span className="text-warn" title={t(k("costUnknownHint"))}>
                {t(k("costUnknownWord"))}
              </span>
            ) : (
              <span title={t(k(holding ? "netSoFarHint" : "netFinalHint"))}>
                <span className="text-muted">{t(k(holding ? "soFarWord" : "profitWord"))}</span>{" "}
                <span className={mergeClasses("font-mono tabular-nums", net >= 0 ? "text-ok" : "text-danger")}>{formatSignedUsd(net)}</span>
              </span>
            )}
          </span>
        </summary>
        {/* A market can hold a thousand entries: they are laid out only while the row is open. */}
        {open ? (
          <div className="mt-2.5 flex flex-col gap-2 pl-5 text-[13px]">
            {rationales.length > 0 ? (
              <div className="flex flex-col gap-1">
                <h3 className="m-0 text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">{t(k("rationaleHeading"))}</h3>
                {rationales.map(({ rationale, runId }) => (
                  <p key={`${runId ?? ""}:${rationale}`} className="m-0 flex items-start gap-2 text-text-2">
                    <span>“{truncateText(rationale, rationaleLength)}”</span>
                    {runId && onViewTrace ? (
                      <button type="button" onClick={() => onViewTrace(runId, focus)} className="shrink-0 rounded-full px-2 py-0 text-[11px]">
                        {t(k("decisionButton"))}
                      </button>
                  ) : null}
                </p>
              ))}
            </div>
          ) : null}
          <h3 className="m-0 text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">{t(k("venueEntriesHeading"))}</h3>
          <ul className="m-0 flex list-none flex-col gap-1 p-0">
            {entries.map((entry, i) => (
              <VenueEntry key={i} entry={entry} />
            ))}
          </ul>
        </div>
        ) : null}
      </details>
    </li>
  );
}

function VenueEntry({ entry }: { entry: VenueActivityRow }) {
  const amount = amountOf(entry);
  return (
    <li className="flex items-center gap-2 text-[12px]">
      <span className="font-mono text-muted">{entry.type}</span>
      {entry.side ? <span>{entry.side}</span> : null}
      {entry.outcome ? <span>{entry.outcome}</span> : null}
      {amount !== undefined ? <span className="font-mono tabular-nums">{formatUsd(amount)}</span> : null}
      <span title={formatDateTime(entry.at)} className="ml-auto whitespace-nowrap text-muted">
        {formatShortDateTime(entry.at)}
      </span>
    </li>
  );
}
