// What the agent's wallet holds right now, read fresh from the venue, with the agent's own receipts
// naming each market and explaining each position.

import { useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { formatUsd } from "../shell/format";
import { useTranslate } from "../shell/i18n";
import { usePolling } from "../shell/usePolling";
import { EmptyState, ListSkeleton, Pager, paginate } from "../shell/widgets";
import { signedUsdFigure } from "./money";
import { PositionRow } from "./PositionRow";
import {
  marketNamesFromReceipts,
  positionsPollMs,
  positionsSummary,
  readPositions,
  receiptsOfPosition,
  type PositionsAnswer,
} from "./positionsData";
import type { RunFocus } from "./runFocus";

const k = (name: string) => `agentRun.positions.${name}`;

export type PositionsListProps = {
  client: SidecarClient;
  agentId: string;
  walletIndex: number;
  onViewTrace?: (runId: string, focus?: RunFocus) => void;
};

export function PositionsList({ client, agentId, walletIndex, onViewTrace }: PositionsListProps) {
  const t = useTranslate();
  const [page, setPage] = useState(0);
  const poll = usePolling<PositionsAnswer>(() => readPositions(client, agentId), positionsPollMs, [client, agentId], {
    cacheKey: `positions:${agentId}`,
  });
  const data = poll.data;
  const refresh = () => void poll.refresh();

  let body;
  if (data === null) {
    body = poll.error === null ? <ListSkeleton rows={2} /> : null;
  } else if (data.positions.length === 0) {
    body = <EmptyState>{t(k("empty"))}</EmptyState>;
  } else {
    const names = marketNamesFromReceipts(data.receipts);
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
              key={`${position.marketId}:${position.outcome}`}
              position={position}
              name={names.get(position.marketId)}
              receipts={receiptsOfPosition(data.receipts, position)}
              client={client}
              agentId={agentId}
              onClosed={refresh}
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
      {body}
    </div>
  );
}
