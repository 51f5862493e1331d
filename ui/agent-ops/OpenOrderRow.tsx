// One order resting at the venue: what it is (from the agent's own receipt when one matches), what it
// would still spend or return at its limit price, and the ids that tie it to the venue.

import type { OrderReceipt, VenueOpenOrder } from "../runtime-client/types";
import { formatAmount, formatUsd, truncateText } from "../kit/format";
import { useTranslate, keyGroup } from "../kit/i18n";
import { MarketLink, StatusPill } from "../kit/widgets";
import { Fact, formatShares } from "./Fact";
import { ReceiptTimeCell } from "./ReceiptTimeCell";

const k = keyGroup("agentRun.orders");

export function OpenOrderRow({ order, placed }: { order: VenueOpenOrder; placed?: OrderReceipt }) {
  const t = useTranslate();
  const side = order.sideSell ? "SELL" : "BUY";
  return (
    <li className="flex items-start gap-3 rounded-[10px] border border-line bg-surface px-3 py-2.5">
      <div className="shrink-0 pt-px">
        <StatusPill kind="warn">{t(k("openBadge"))}</StatusPill>
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-1 text-[13px]">
        {placed ? (
          <>
            <span className={placed.question ? "min-w-0" : "min-w-0 font-mono"}>
              <MarketLink
                question={placed.question}
                slug={placed.slug}
                marketId={placed.marketId}
                venue={placed.venue}
                eventTitle={placed.eventTitle}
                shortTitle={placed.shortTitle}
              />
            </span>
            <span className="text-[12px] font-semibold">
              {side} {placed.outcome}
            </span>
          </>
        ) : (
          <>
            <span className="font-semibold">{side}</span>
            <span className="text-[12px] text-muted">{t(k("notInRecordNote"))}</span>
          </>
        )}
        <div className="flex flex-wrap gap-x-3 gap-y-0.5 text-[12px]">
          <Fact label={t(k("sharesLeftLabel"))} value={formatShares(order.shares)} hint={t(k("sharesLeftHint"))} />
          <Fact
            label={t(k("priceLabel"))}
            value={t("components2.toolCallDetail.perShare", { price: formatAmount(order.price) })}
            hint={t(k("priceHint"))}
          />
          <Fact
            label={t(order.sideSell ? k("wouldReturnLabel") : k("wouldCostLabel"))}
            value={formatUsd(order.shares * order.price)}
            hint={t(order.sideSell ? k("wouldReturnHint") : k("wouldCostHint"))}
          />
        </div>
        <div className="flex flex-wrap gap-x-3 font-mono text-[11px] text-muted">
          <span title={order.tokenId}>{t(k("tokenIdLabel"), { id: truncateText(order.tokenId, 20) })}</span>
          <span title={order.orderId}>{t("components2.receiptRow.venueOrderIdText", { id: truncateText(order.orderId, 12) })}</span>
        </div>
      </div>
      <div className="shrink-0">
        {typeof order.createdAtMs === "number" ? <ReceiptTimeCell at={order.createdAtMs} /> : <span className="text-muted">—</span>}
      </div>
    </li>
  );
}
