// One held position: its outcome and market, size, entry, current price and value, its profit or loss,
// and a way to sell it (or the note that it has settled), with the agent's own receipts below.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { OrderReceipt, Position } from "../runtime-client/types";
import { formatAmount, formatUsd } from "../kit/format";
import { useTranslate, keyGroup } from "../kit/i18n";
import { MarketLink, StatusPill } from "../kit/widgets";
import { Fact, formatShares } from "./Fact";
import { signedUsdFigure } from "./money";
import { PositionDetails } from "./PositionDetails";
import { hasVenuePnl, positionPnl, venuePercentText, type MarketNames } from "./positionsData";
import type { RunFocus } from "./runFocus";
import { SellPositionButton, SellResultNote } from "./SellPositionButton";

const k = keyGroup("agentRun.positions");
const fig = keyGroup("components2.toolCallDetail");

export type PositionRowProps = {
  position: Position;
  name?: MarketNames;
  receipts: readonly OrderReceipt[];
  client: SidecarClient;
  agentId: string;
  onClosed: (receipt: OrderReceipt) => void;
  /** The answer of this position's last sell, until dismissed. */
  sellResult?: OrderReceipt;
  onDismissSellResult?: () => void;
  onViewTrace?: (runId: string, focus?: RunFocus) => void;
};

export function PositionRow({
  position,
  name,
  receipts,
  client,
  agentId,
  onClosed,
  sellResult,
  onDismissSellResult,
  onViewTrace,
}: PositionRowProps) {
  const t = useTranslate();
  const pnl = signedUsdFigure(positionPnl(position));
  const percent = venuePercentText(position);
  const perShare = (price: number) => t(fig("perShare"), { price: formatAmount(price) });
  return (
    <li className="flex flex-wrap items-center gap-x-3 gap-y-2 rounded-[10px] border border-line bg-surface px-3 py-2.5">
      <StatusPill kind="muted">{position.outcome}</StatusPill>
      <div className="flex min-w-0 flex-1 flex-col gap-1 text-[13px]">
        <span className={name?.question ? "min-w-0" : "min-w-0 font-mono"}>
          <MarketLink
            marketId={position.marketId}
            question={name?.question}
            slug={name?.slug}
            eventTitle={name?.eventTitle}
            shortTitle={name?.shortTitle}
          />
        </span>
        <div className="flex flex-wrap gap-x-3 gap-y-0.5 text-[12px]">
          <Fact label={t(fig("labelShares"))} value={formatShares(position.sharesHeld)} hint={t(k("sharesHint"))} />
          <Fact label={t(fig("labelAvg"))} value={perShare(position.avgEntryPriceUsd)} hint={t(k("avgHint"))} />
          <Fact label={t(fig("labelNow"))} value={perShare(position.currentPriceUsd)} hint={t(k("nowHint"))} />
          <Fact label={t(fig("labelValue"))} value={formatUsd(position.currentValueUsd)} hint={t(k("valueHint"))} />
        </div>
      </div>
      <span
        title={t(hasVenuePnl(position) ? k("pnlHintVenue") : k("pnlHintLocal"))}
        className={`whitespace-nowrap font-mono text-[15px] tabular-nums ${pnl.negative ? "text-danger" : "text-ok"}`}
      >
        {pnl.text}
        {percent ? <span className="ml-1.5 text-[12px] opacity-60">{percent}</span> : null}
      </span>
      {position.redeemable === true ? (
        <span title={t(k("settledHint"))} className="text-[12px] text-muted">
          {t(k("settledBadge"))}
        </span>
      ) : (
        <SellPositionButton position={position} client={client} agentId={agentId} onClosed={onClosed} />
      )}
      {sellResult ? <SellResultNote receipt={sellResult} onDismiss={() => onDismissSellResult?.()} /> : null}
      <PositionDetails
        position={position}
        receipts={receipts}
        {...(name?.question ? { title: name.question } : {})}
        {...(onViewTrace ? { onViewTrace } : {})}
      />
    </li>
  );
}
