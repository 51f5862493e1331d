// The workspace's activity tab: what the agent did (its runs, the markets it traded, the orders that never
// reached the venue) and what the venue reports for its wallet, each in a sub-tab.

import { useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, OrderReceipt, VenueActivityRow } from "../runtime-client/types";
import { formatAmount, formatRelativeTime, formatUsd, venueLabel } from "../kit/format";
import { useLocale, useTranslate, keyGroup } from "../kit/i18n";
import { errorText } from "../kit";
import { usePolling } from "../kit/usePolling";
import { EmptyState, HelpTip, ListSkeleton, MarketLink, StatusPill, Tabs, tabPanelProps, WindowedList, type RowSlot } from "../kit/widgets";
import { agentTimeline, venueTimeline, type AgentAnswer, type TimelineEntry } from "./activityTimeline";
import { judgmentKey, JudgmentRow } from "./JudgmentRow";
import { receiptKey } from "./receiptFacts";
import { ReceiptRow } from "./ReceiptRow";
import type { RunFocus } from "./runFocus";
import { RunRow } from "./RunRow";
import { LoadOlderButton } from "./LoadOlderButton";

export type ActivityFeedProps = {
  agent: Pick<AgentConfig, "agentId" | "venue" | "walletIndex">;
  client: SidecarClient;
  onViewTrace: (runId: string, focus?: RunFocus) => void;
  onTopUp?: () => void;
};

export const agentFeedPage = 50;
export const agentPollMs = 5_000;
export const firstVenuePage = 50;
export const venuePageStep = 200;
export const venuePollFirstMs = 5_000;
export const venuePollDeeperMs = 30_000;

type VenueAnswer = { rows: VenueActivityRow[]; error: string | null };
type SubTab = "agent" | "venue";

const k = keyGroup("agentRun.activity");
const group = "activity-feed";

/** The focus an order receipt hands to the run detail. */
export function receiptFocus(receipt: OrderReceipt): RunFocus {
  return { clientOrderId: receipt.clientOrderId, marketId: receipt.marketId, ...(receipt.question ? { label: receipt.question } : {}) };
}

export function ActivityFeed({ agent, client, onViewTrace, onTopUp }: ActivityFeedProps) {
  const t = useTranslate();
  const { agentId } = agent;
  const [tab, setTab] = useState<SubTab>("agent");
  const [limit, setLimit] = useState(firstVenuePage);
  const [missingTrace, setMissingTrace] = useState<ReadonlySet<string>>(() => new Set());

  const agentPoll = usePolling<AgentAnswer>(
    async () => {
      const [judgments, results, orders] = await Promise.all([
        client.listJudgments({ agentId, limit: agentFeedPage }),
        client.agentResults(agentFeedPage, agentId),
        client.listOrders(agentFeedPage, agentId),
      ]);
      return { judgments, results, orders };
    },
    agentPollMs,
    [client, agentId],
    { cacheKey: `activity:${agentId}` },
  );
  const venuePoll = usePolling<VenueAnswer>(
    () =>
      client.venueActivity({ agentId, limit }).then(
        (rows) => ({ rows, error: null }),
        (failure: unknown) => ({ rows: [], error: errorText(failure) }),
      ),
    limit > firstVenuePage ? venuePollDeeperMs : venuePollFirstMs,
    [client, agentId, limit],
    { cacheKey: `activity-venue:${agentId}` },
  );

  const openReceiptTrace = async (receipt: OrderReceipt) => {
    const focus = receiptFocus(receipt);
    if (receipt.runId) {
      onViewTrace(receipt.runId, focus);
      return;
    }
    let found;
    try {
      found = await client.traceForOrder(receipt.clientOrderId);
    } catch {
      return; // left as it was: the user may try again
    }
    if (found === null) setMissingTrace((ids) => new Set(ids).add(receipt.clientOrderId));
    else if (typeof found.runId === "string") onViewTrace(found.runId, focus);
  };

  const row = (entry: TimelineEntry, _index: number, slot: RowSlot | undefined) => {
    switch (entry.kind) {
      case "receipt": {
        const { receipt } = entry;
        return (
          <ReceiptRow
            key={receiptKey(receipt)}
            slot={slot}
            receipt={receipt}
            onViewTrace={() => void openReceiptTrace(receipt)}
            traceUnavailable={missingTrace.has(receipt.clientOrderId)}
          />
        );
      }
      case "judgment": {
        const { judgment } = entry;
        const runId = judgment.runId;
        const focus: RunFocus = { marketId: judgment.marketId, ...(judgment.question ? { label: judgment.question } : {}) };
        return <JudgmentRow key={judgmentKey(judgment)} slot={slot} judgment={judgment} {...(runId ? { onViewTrace: () => onViewTrace(runId, focus) } : {})} />;
      }
      case "run":
        return (
          <RunRow
            key={`run:${entry.run.runId}`}
            slot={slot}
            run={entry.run}
            showAgent={false}
            onViewTrace={() => onViewTrace(entry.run.runId)}
            {...(onTopUp ? { onTopUp } : {})}
          />
        );
    }
  };

  const timeline = agentPoll.data ? agentTimeline(agentPoll.data) : [];
  const venue = venuePoll.data;
  const venueName = agent.venue === "paper" ? t(k("paperExchangeName")) : venueLabel(agent.venue);

  return (
    <div className="flex flex-col gap-3">
      {agentPoll.error ? <p className="m-0 text-danger">{agentPoll.error}</p> : null}
      <Tabs
        group={group}
        active={tab}
        onSelect={(id) => setTab(id as SubTab)}
        tabs={[
          { id: "agent", label: t(k("agentActivityTab")) },
          { id: "venue", label: t(k("venueActivityTab")) },
        ]}
      />
      {tab === "agent" ? (
        <div {...tabPanelProps(group, "agent")} className="flex flex-col gap-2">
          <div className="flex justify-end">
            <HelpTip text={t(k("agentFeedIntro"))} />
          </div>
          {!agentPoll.data ? (
            agentPoll.error ? null : <ListSkeleton />
          ) : timeline.length === 0 ? (
            <EmptyState>{t(k("noAgentActivity"))}</EmptyState>
          ) : (
            <WindowedList
              items={timeline}
              itemKey={timelineKey}
              renderItem={row}
              estimateSize={rowEstimate}
              gap={rowGap}
              restoreKey={`activity:${agentId}`}
              className={listClass}
            />
          )}
        </div>
      ) : (
        <div {...tabPanelProps(group, "venue")} className="flex flex-col gap-2">
          <div className="flex items-center justify-end text-[12px] text-muted">
            <HelpTip
              text={`${t(k("venueFeedIntroBefore"), { venue: venueName })}w${agent.walletIndex}${t(k("venueFeedIntroAfter"))}`}
            />
          </div>
          {venue?.error ? <p className="m-0 text-warn">{t(k("venueHistoryUnavailable"), { error: venue.error })}</p> : null}
          {!venue ? (
            <ListSkeleton />
          ) : venue.rows.length === 0 ? (
            <EmptyState>{t(k("noVenueActivity"))}</EmptyState>
          ) : (
            <>
              <WindowedList
                items={venueTimeline(venue.rows)}
                itemKey={venueRowKey}
                renderItem={(entry, i, slot) => <VenueRow key={venueRowKey(entry, i)} row={entry} slot={slot} />}
                estimateSize={rowEstimate}
                gap={rowGap}
                restoreKey={`activity-venue:${agentId}`}
                className={listClass}
              />
              {venue.rows.length >= limit ? <LoadOlderButton onClick={() => setLimit((n) => n + venuePageStep)} /> : null}
            </>
          )}
        </div>
      )}
    </div>
  );
}

const listClass = "m-0 flex list-none flex-col gap-2 p-0";
/** A typical row's height and the gap between rows, before a row is measured. */
const rowEstimate = 72;
const rowGap = 8;

function timelineKey(entry: TimelineEntry): string {
  switch (entry.kind) {
    case "receipt":
      return receiptKey(entry.receipt);
    case "judgment":
      return judgmentKey(entry.judgment);
    case "run":
      return `run:${entry.run.runId}`;
  }
}

function venueRowKey(entry: VenueActivityRow, index: number): string {
  return `${entry.transactionHash ?? ""}|${entry.at}|${index}`;
}

function VenueRow({ row, slot }: { row: VenueActivityRow; slot?: RowSlot | undefined }) {
  const t = useTranslate();
  const locale = useLocale();
  const parts = [
    row.side,
    row.outcome,
    typeof row.shares === "number" ? t("agentRun.shared.sharesSuffix", { n: row.shares.toLocaleString(locale) }) : undefined,
    typeof row.priceUsd === "number" ? `@ ${formatAmount(row.priceUsd)}` : undefined,
    typeof row.amountUsd === "number" ? `(${formatUsd(row.amountUsd)})` : undefined,
  ].filter((part): part is string => typeof part === "string" && part !== "");
  const marketId = row.conditionId ?? row.tokenId ?? t(k("unknownMarket"));
  return (
    <li className="flex items-start gap-3 rounded-[10px] border border-line bg-surface px-3 py-2.5" {...slot}>
      <div className="shrink-0 pt-px">
        <StatusPill kind="muted">{row.type}</StatusPill>
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-1 text-[13px]">
        <div className={row.title ? "min-w-0" : "min-w-0 font-mono"}>
          <MarketLink question={row.title} slug={row.eventSlug ?? row.slug} marketId={marketId} />
        </div>
        {parts.length > 0 ? <div className="font-mono text-[12px] text-muted">{parts.join(" ")}</div> : null}
      </div>
      {typeof row.at === "number" ? <span className="shrink-0 whitespace-nowrap text-[12px] text-muted">{formatRelativeTime(row.at)}</span> : null}
    </li>
  );
}
