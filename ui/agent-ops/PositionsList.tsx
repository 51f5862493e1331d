// What the agent's wallet holds right now, read fresh from the venue, with the agent's own receipts
// naming each market and explaining each position.

import { useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { OrderReceipt, Position } from "../runtime-client/types";
import { formatUsd } from "../kit/format";
import { useTranslate, keyGroup } from "../kit/i18n";
import { usePolling } from "../kit/usePolling";
import { EmptyState, ListSkeleton, Pager, paginate } from "../kit/widgets";
import { signedUsdFigure } from "./money";
import { PositionRow } from "./PositionRow";
import { SellResultNote } from "./SellPositionButton";
import {
  marketNamesFromReceipts,
  positionsPollMs,
  positionsSummary,
  readPositions,
  receiptsOfPosition,
  type PositionsAnswer,
} from "./positionsData";
import type { RunFocus } from "./runFocus";

const k = keyGroup("agentRun.positions");
const positionKey = (p: Pick<Position, "marketId" | "outcome">) => `${p.marketId}:${p.outcome}`;

export type PositionsListProps = {
  client: SidecarClient;
  agentId: string;
  walletIndex: number;
  onViewTrace?: (runId: string, focus?: RunFocus) => void;
};

export function PositionsList({ client, agentId, walletIndex, onViewTrace }: PositionsListProps) {
  const t = useTranslate();
  const [page, setPage] = useState(0);
  // The answers of sells by position, until dismissed; kept here because a sold position leaves the list.
  const [sold, setSold] = useState<ReadonlyMap<string, OrderReceipt>>(new Map());
  const keep = (key: string, receipt: OrderReceipt | null) =>
    setSold((current) => {
      const next = new Map(current);
      if (receipt) next.set(key, receipt);
      else next.delete(key);
      return next;
    });
  const poll = usePolling<PositionsAnswer>(() => readPositions(client, agentId), positionsPollMs, [client, agentId], {
    cacheKey: `positions:${agentId}`,
  });
  const data = poll.data;
  const refresh = () => void poll.refresh();
  const held = new Set((data?.positions ?? []).map(positionKey));
  const names = marketNamesFromReceipts(data?.receipts ?? []);
  const gone = [...sold].filter(([key]) => !held.has(key));

  let body;
  if (data === null) {
    body = poll.error === null ? <ListSkeleton rows={2} /> : null;
  } else if (data.positions.length === 0) {
    body = <EmptyState>{t(k("empty"))}</EmptyState>;
  } else {
    const summary = positionsSummary(data.positions);
    const pnl = signedUsdFigure(summary.pnlUsd);
    const shown = paginate(data.positions, page);
    const n = data.positions.length;
    body = (
      <>
        <div className="flex flex-wrap gap-x-4 gap-y-1 text-[13px]">
          <span>
            <span className="text-muted">{t(k("valueLabel"))}</span> <span className="font-mono">{formatUsd(summary.valueUsd)}</span>
          </span>
          <span>
            <span className="text-muted">{t(k("profitLossLabel"))}</span>{" "}
            <span className={`font-mono ${pnl.negative ? "text-danger" : "text-ok"}`}>{pnl.text}</span>
          </span>
          <span className="text-muted">{t(k(n === 1 ? "positionCount_one" : "positionCount_other"), { n })}</span>
        </div>
        <ul className="m-0 flex list-none flex-col gap-2 p-0">
          {shown.rows.map((position) => (
            <PositionRow
              key={positionKey(position)}
              position={position}
              name={names.get(position.marketId)}
              receipts={receiptsOfPosition(data.receipts, position)}
              client={client}
              agentId={agentId}
              onClosed={(receipt) => {
                keep(positionKey(position), receipt);
                refresh();
              }}
              {...(sold.has(positionKey(position))
                ? { sellResult: sold.get(positionKey(position))!, onDismissSellResult: () => keep(positionKey(position), null) }
                : {})}
              {...(onViewTrace ? { onViewTrace } : {})}
            />
          ))}
        </ul>
        <Pager page={shown.page} pageCount={shown.pageCount} onPage={setPage} />
      </>
    );
  }

  return (
    <div className="flex flex-col gap-2.5">
      <p className="m-0 text-[13px] text-text-2">
        {t(k("introBefore"))}
        <span className="font-mono">w{walletIndex}</span>
        {t(k("introAfter"))}
      </p>
      {poll.error ? <p className="m-0 text-danger">{poll.error}</p> : null}
      {gone.map(([key, receipt]) => (
        <div key={key} className="flex flex-wrap items-baseline gap-x-2 rounded-[10px] border border-line bg-surface-2 px-3 py-2 text-[13px]">
          <span className="font-semibold">
            {names.get(receipt.marketId)?.question ?? receipt.marketId} · {receipt.outcome}
          </span>
          <SellResultNote receipt={receipt} onDismiss={() => keep(key, null)} />
        </div>
      ))}
      {body}
    </div>
  );
}
