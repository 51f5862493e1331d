// One order receipt: what was asked, what came of it (refusal reasons with the advocate's objections,
// or the fill), what the venue says now, why the agent decided it, and the ids that tie it together.

import { useState, type ReactNode } from "react";
import type { OrderReceipt, VenueOrderStatus } from "../runtime-client/types";
import { formatAmount, formatUsd, truncateText } from "../kit/format";
import { useTranslate, keyGroup, type KeyUnder } from "../kit/i18n";
import { MarketLink, StatusPill, VenueChip, type RowSlot, type StatusPillKind } from "../kit/widgets";
import { Fact, formatShares } from "./Fact";
import { estimatedShares, parseObjections, type ParsedReason } from "./receiptFacts";
import { ReceiptTimeCell } from "./ReceiptTimeCell";
import { NoTraceLabel, TraceLink } from "./TraceLink";
import { TextButton } from "./TextButton";

const k = keyGroup("components2.receiptRow");

const statePills: Record<string, [StatusPillKind, KeyUnder<"components2.receiptRow">]> = {
  submitted: ["ok", "stateSubmitted"],
  blocked: ["warn", "stateBlocked"],
  rejected: ["error", "stateRejected"],
  failed: ["error", "stateFailed"],
};

const reasonPrefixes: Record<string, KeyUnder<"components2.receiptRow">> = { blocked: "gateRefused", rejected: "venueRejected", failed: "failedPrefix" };

function reasonsOf(receipt: OrderReceipt): string[] {
  const texts = (value: unknown) => (Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : []);
  if (receipt.state === "blocked") return texts(receipt.gateReasons);
  if (receipt.state === "rejected") return typeof receipt.gatewayCode === "string" ? [receipt.gatewayCode] : [];
  if (receipt.state === "failed") return typeof receipt.error === "string" ? [receipt.error] : [];
  return [];
}

function Objections({ parsed }: { parsed: ParsedReason }) {
  const t = useTranslate();
  const [open, setOpen] = useState(false);
  return (
    <>
      <TextButton onClick={() => setOpen((v) => !v)}>
        {open ? t(k("hideObjections")) : t(k("showObjections"), { n: parsed.objections.length })}
      </TextButton>
      {open ? (
        <div className="border-l-2 border-line pl-2.5 text-[13px] text-text">
          {parsed.lead ? <p className="m-0 text-muted">{parsed.lead}</p> : null}
          <ol className="m-0 pl-5">
            {parsed.objections.map((objection, i) => (
              <li key={i}>
                {objection.title ? <strong>{objection.title}</strong> : null}
                {objection.title && objection.body ? " — " : null}
                {objection.body}
              </li>
            ))}
          </ol>
        </div>
      ) : null}
    </>
  );
}

function Reason({ receipt, reason, first }: { receipt: OrderReceipt; reason: string; first: boolean }) {
  const t = useTranslate();
  const parsed = parseObjections(reason);
  const capReached = receipt.state === "failed" && reason.toLowerCase().includes("enabled market cap reached");
  const prefix = first && reasonPrefixes[receipt.state] ? t(k(reasonPrefixes[receipt.state]!)) : "";
  return (
    <div className="flex flex-col gap-1">
      <p className="m-0 text-[13px] text-danger" title={capReached ? reason : undefined}>
        {prefix}
        {capReached ? t(k("errorMarketCapReached")) : parsed.headline}
      </p>
      {parsed.objections.length > 0 ? <Objections parsed={parsed} /> : null}
    </div>
  );
}

function venueShares(status: VenueOrderStatus): string {
  if (typeof status.sharesFilled !== "number") return "";
  const total = typeof status.sharesTotal === "number" ? `/${formatShares(status.sharesTotal)}` : "";
  return ` ${formatShares(status.sharesFilled)}${total}`;
}

export type ReceiptRowProps = {
  receipt: OrderReceipt;
  venueOutcome?: VenueOrderStatus;
  onViewTrace?: () => void;
  traceUnavailable?: boolean;
  /** Where a windowed list places the row. */
  slot?: RowSlot | undefined;
};

export function ReceiptRow({ receipt, venueOutcome, onViewTrace, traceUnavailable, slot }: ReceiptRowProps) {
  const t = useTranslate();
  const [reasoningOpen, setReasoningOpen] = useState(false);
  const pill = statePills[receipt.state];
  const buy = receipt.side === "BUY";

  const amount =
    buy && receipt.sizeUsd === 0 && receipt.sizing ? (
      <Fact label={t(k("labelAmount"))} value={t(k("amountAutoTier"), { tier: receipt.sizing })} hint={t(k("hintAmountAutoTier"))} />
    ) : (
      <Fact label={t(k("labelAmount"))} value={formatUsd(receipt.sizeUsd)} hint={t(k("hintAmount"))} />
    );
  const shares = buy ? estimatedShares(receipt.sizeUsd, receipt.priceUsd) : undefined;

  let filled: ReactNode = null;
  if (receipt.state === "submitted") {
    if (typeof receipt.filledShares === "number") {
      const avg =
        typeof receipt.filledAvgPriceUsd === "number" ? t(k("filledAvgSuffix"), { price: formatAmount(receipt.filledAvgPriceUsd) }) : "";
      filled = <Fact label={t(k("labelFilled"))} value={`${formatShares(receipt.filledShares)}${avg}`} hint={t(k("hintFilled"))} />;
    } else {
      const killed = receipt.orderType === "FAK" || (receipt.orderType === undefined && receipt.side === "SELL");
      filled = killed ? (
        <Fact label={t(k("labelFilled"))} value={t(k("noFillKilledValue"))} hint={t(k("noFillKilledHint"))} />
      ) : (
        <Fact label={t(k("labelFilled"))} value={t(k("noFillReportedValue"))} hint={t(k("noFillReportedHint"))} />
      );
    }
  }

  let atVenue: ReactNode = null;
  if (venueOutcome) {
    const key = venueOutcome.state === "resting" ? "venueStillResting" : venueOutcome.state === "filled" ? "venueFilled" : "venueClosedNoFill";
    atVenue = <Fact label={t(k("labelAtVenue"))} value={t(k(key), { shares: venueShares(venueOutcome) })} hint={t(k("hintAtVenue"))} />;
  }

  const reasons = reasonsOf(receipt);
  const rationale = typeof receipt.rationale === "string" && receipt.rationale.trim() !== "" ? receipt.rationale : undefined;

  return (
    <li className="flex items-start gap-3 rounded-[10px] border border-line bg-surface px-3 py-2.5" {...slot}>
      <div className="shrink-0 pt-px">
        <StatusPill kind={pill ? pill[0] : "error"}>{pill ? t(k(pill[1])) : ""}</StatusPill>
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-1 text-[13px]">
        <div className="flex items-start justify-between gap-2">
          <span className={receipt.question ? "min-w-0" : "min-w-0 font-mono"}>
            <MarketLink
              question={receipt.question}
              slug={receipt.slug}
              marketId={receipt.marketId}
              venue={receipt.venue}
              eventTitle={receipt.eventTitle}
              shortTitle={receipt.shortTitle}
            />
          </span>
          <VenueChip venue={receipt.venue || "polymarket"} />
        </div>
        <div className="flex flex-wrap gap-x-3 gap-y-0.5 text-[12px]">
          <span className="whitespace-nowrap font-semibold">
            {receipt.side} {receipt.outcome}
          </span>
          {amount}
          <Fact
            label={t(k("labelPrice"))}
            value={t("components2.toolCallDetail.perShare", { price: formatAmount(receipt.priceUsd) })}
            hint={t(k("hintPrice"))}
          />
          {shares !== undefined ? <Fact label={t(k("labelShares"))} value={`≈${formatShares(shares)}`} hint={t(k("hintShares"))} /> : null}
          {filled}
          {atVenue}
          {typeof receipt.probability === "number" ? (
            <Fact label={t(k("labelAgentEst"))} value={`${Math.round(receipt.probability * 100)}%`} hint={t(k("hintAgentEst"))} />
          ) : null}
        </div>
        {reasons.map((reason, i) => (
          <Reason key={i} receipt={receipt} reason={reason} first={i === 0} />
        ))}
        {rationale !== undefined ? (
          <>
            <TextButton onClick={() => setReasoningOpen((v) => !v)}>
              {reasoningOpen ? t(k("hideReasoning")) : t(k("whyThisOrder"))}
            </TextButton>
            {reasoningOpen ? <p className="m-0 whitespace-pre-wrap border-l-2 border-line pl-2.5 text-text-2">{rationale}</p> : null}
          </>
        ) : null}
        <div className="flex flex-wrap gap-x-3 font-mono text-[11px] text-muted">
          <span title={t(k("receiptIdTooltip"), { id: receipt.clientOrderId })}>
            {t(k("receiptIdText"), { id: truncateText(receipt.clientOrderId, 10) })}
          </span>
          {receipt.venueOrderId ? (
            <span title={t(k("venueOrderIdTooltip"), { id: receipt.venueOrderId })}>
              {t(k("venueOrderIdText"), { id: truncateText(receipt.venueOrderId, 12) })}
            </span>
          ) : null}
          {receipt.replay === true ? <span title={t(k("replayedTooltip"))}>{t(k("replayedText"))}</span> : null}
        </div>
      </div>
      <div className="flex shrink-0 flex-col items-end gap-1">
        <ReceiptTimeCell at={receipt.at} />
        {traceUnavailable === true ? <NoTraceLabel /> : onViewTrace ? <TraceLink onClick={onViewTrace} /> : null}
      </div>
    </li>
  );
}
