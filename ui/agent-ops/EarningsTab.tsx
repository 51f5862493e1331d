// The earnings sub-tab of the portfolio: per market, the cash that went in and came back, read from the
// venue's own log. Markets whose purchase lies beyond the loaded log are marked "cost unknown" and kept
// out of the total.

import { useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { OrderReceipt, Position, VenueActivityRow } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { formatSignedUsd } from "../kit/format";
import { useTranslate, keyGroup, pluralGroup } from "../kit/i18n";
import { usePolling } from "../kit/usePolling";
import { DateRangePicker, EmptyState, HelpTip, ListSkeleton, paginate, Pager, type DayRange } from "../kit/widgets";
import { ChipGroup } from "./ChipGroup";
import { EarningsMarketRow } from "./EarningsMarketRow";
import { groupMarkets, heldSharesByMarket, mergeActivity, netUsd, selectMarkets, type EarningsSort } from "./earningsModel";
import { LoadOlderButton } from "./LoadOlderButton";
import { sumUsd } from "./money";
import type { RunFocus } from "./runFocus";
import { formatShortDateTime } from "./usDateTime";

export type EarningsTabProps = {
  client: SidecarClient;
  agentId: string;
  onViewTrace?: (runId: string, focus: RunFocus) => void;
};

export const quickReadRows = 100;
export const quickReadMs = 10_000;
export const deepReadRows = 1_000;
export const deepReadStep = 1_000;
export const deepReadMs = 300_000;
export const receiptsRead = 200;

type QuickAnswer = { rows: VenueActivityRow[]; receipts: OrderReceipt[]; positions: Position[] };
type DeepAnswer = { rows: VenueActivityRow[]; ok: boolean };

const k = keyGroup("agentRun.earnings");
const plural = pluralGroup("agentRun.earnings");

export function EarningsTab({ client, agentId, onViewTrace }: EarningsTabProps) {
  const t = useTranslate();
  const [deepLimit, setDeepLimit] = useState(deepReadRows);
  const [page, setPage] = useState(0);
  const [sort, setSort] = useState<EarningsSort>("recent");
  const [window, setWindow] = useState<DayRange | null>(null);

  const quick = usePolling<QuickAnswer>(
    async () => {
      const [rows, receipts, positions] = await Promise.all([
        client.venueActivity({ agentId, limit: quickReadRows }),
        client.listOrders(receiptsRead, agentId).catch(() => []),
        client.listPositions(agentId).catch(() => []),
      ]);
      return { rows, receipts, positions };
    },
    quickReadMs,
    [client, agentId],
    { cacheKey: `earnings:${agentId}` },
  );
  const deep = usePolling<DeepAnswer>(
    () =>
      client.venueActivity({ agentId, limit: deepLimit }).then(
        (rows) => ({ rows, ok: true }),
        () => ({ rows: [], ok: false }),
      ),
    deepReadMs,
    [client, agentId, deepLimit],
    { cacheKey: `earnings-depth:${agentId}` },
  );

  const merged = mergeActivity(quick.data?.rows ?? [], deep.data?.rows ?? []);
  const held = heldSharesByMarket(quick.data?.positions ?? []);
  const selection = selectMarkets(groupMarkets(merged), held, window, sort);
  const { shown } = selection;
  const known = shown.filter((f) => !f.costBasisMissing);
  const costUnknown = shown.length - known.length;
  const madeSoFar = sumUsd(known.map(netUsd));
  const pageRows = paginate(shown, page);
  const receipts = quick.data?.receipts ?? [];
  const partial = deep.data?.ok === true && deep.data.rows.length >= deepLimit;

  const changeWindow = (next: DayRange | null) => {
    setWindow(next);
    setPage(0);
  };
  const changeSort = (next: string) => {
    setSort(next as EarningsSort);
    setPage(0);
  };

  let body;
  if (!quick.data) {
    body = quick.error ? null : <ListSkeleton />;
  } else if (shown.length === 0) {
    body = (
      <EmptyState>
        {selection.outsideWindow > 0
          ? t(k("noneInRange"), { n: selection.outsideWindow })
          : selection.stillOpenNothingBack > 0
            ? t(plural("openNothingBack", selection.stillOpenNothingBack), { n: selection.stillOpenNothingBack })
            : t(k("noActivityYet"))}
      </EmptyState>
    );
  } else {
    body = (
      <>
        <ul className="m-0 flex list-none flex-col gap-2 p-0">
          {pageRows.rows.map((flow) => {
            const shares = flow.conditionId !== undefined ? held.get(flow.conditionId) : undefined;
            return (
              <EarningsMarketRow
                key={flow.key}
                flow={flow}
                {...(shares !== undefined ? { stillHoldingShares: shares } : {})}
                receipts={flow.conditionId !== undefined ? receipts.filter((r) => r.marketId === flow.conditionId) : []}
                {...(onViewTrace ? { onViewTrace } : {})}
              />
            );
          })}
        </ul>
        <Pager page={pageRows.page} pageCount={pageRows.pageCount} onPage={setPage} />
      </>
    );
  }

  let coverage = null;
  if (deep.data && merged.length > 0) {
    const oldest = merged[merged.length - 1]!;
    coverage = !deep.data.ok ? (
      <p className="m-0 text-[12px] text-warn">{t(k("coverageUnavailable"))}</p>
    ) : partial ? (
      <div className="flex flex-wrap items-center gap-2">
        <p className="m-0 text-[12px] text-muted">{t(k("coveragePartial"), { n: merged.length, date: formatShortDateTime(oldest.at) })}</p>
        <LoadOlderButton onClick={() => setDeepLimit((n) => n + deepReadStep)} />
      </div>
    ) : (
      <p className="m-0 text-[12px] text-muted">{t(k("coverageComplete"))}</p>
    );
  }

  return (
    <div className="flex flex-col gap-2.5">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="flex flex-wrap items-center gap-x-3 gap-y-1 text-[13px]">
          {shown.length > 0 ? (
            <>
              {known.length > 0 ? (
                <span title={t(k("madeSoFarHint"))}>
                  {t(k("madeSoFarLabel"))}
                  <span className={mergeClasses("font-mono font-semibold tabular-nums", madeSoFar >= 0 ? "text-ok" : "text-danger")}>
                    {formatSignedUsd(madeSoFar)}
                  </span>
                </span>
              ) : null}
              <span className="text-muted">{t(plural("marketCount", shown.length), { n: shown.length })}</span>
              {costUnknown > 0 ? (
                <span className="text-warn" title={t(k("costUnknownCountHint"))}>
                  {t(k("costUnknownCount"), { n: costUnknown })}
                </span>
              ) : null}
              {selection.stillOpenNothingBack > 0 ? (
                <span className="text-muted" title={t(k("stillOpenNothingBackHint"))}>
                  {t(k("stillOpenNothingBack"), { n: selection.stillOpenNothingBack })}
                </span>
              ) : null}
              {selection.outsideWindow > 0 ? (
                <span className="text-muted" title={t(k("outsideWindowHint"))}>
                  {t(k("outsideWindow"), { n: selection.outsideWindow })}
                </span>
              ) : null}
            </>
          ) : null}
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {selection.listedCount > 0 ? <DateRangePicker value={window} onChange={changeWindow} /> : null}
          {shown.length > 1 ? (
            <ChipGroup
              value={sort}
              onChange={changeSort}
              options={[
                { id: "net", label: t(k("sortByNet")) },
                { id: "recent", label: t(k("sortByRecent")) },
              ]}
            />
          ) : null}
          <HelpTip text={t(k("intro"))} />
        </div>
      </div>
      {quick.error ? <p className="m-0 text-danger">{quick.error}</p> : null}
      {body}
      {coverage}
    </div>
  );
}
