// The start screen: a start card while set-up is unfinished, the all-agents profit-and-loss chart, four
// figure tiles, and a feed of recent runs and judgments beside the pending approvals, decided in place.

import { useCallback, useMemo, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { agentLabel, formatSignedPercent, formatSignedUsd, formatUsd } from "../kit/format";
import type { AutonomyControl } from "../kit/hooks/useAutonomyControl";
import { useTranslate } from "../kit/i18n";
import type { RouteId } from "../kit/navigation";
import { readStorage, storageKeys, writeStorage } from "../kit/storage";
import { usePolling } from "../kit/usePolling";
import { EmptyState, ListSkeleton, SectionHeading, SkeletonBar, StatTile, tabPanelProps, Tabs } from "../kit/widgets";
import { ApprovalList, type ApprovalDecision } from "./ApprovalList";
import {
  activeCount,
  activityFeed,
  agentRowsOf,
  fetchDashboardBatch,
  fetchDashboardHoldings,
  pnlTileFigures,
  type AgentRow,
  type DashboardHoldings,
} from "./dashboardData";
import { GetStartedCard } from "./GetStartedCard";
import { judgmentKey, JudgmentRow } from "./JudgmentRow";
import { PnlChart } from "./PnlChart";
import { RunRow } from "./RunRow";
import { resolveAsGui } from "./resolveApproval";

export type DashboardScreenProps = { client: SidecarClient; autonomy: AutonomyControl; openTab: (route: RouteId) => void };

type FeedTab = "activity" | "approvals";
const feedGroup = "deck-feed";

const placeholderBar = <SkeletonBar className="h-[17px] w-[72px]" />;

function PnlTile({ holdings, failed }: { holdings: DashboardHoldings | null; failed: boolean }) {
  const t = useTranslate();
  const label = t("screens.shared.profitLossLabel");
  const hint = t("screens.commandDeck.pnlHint");
  if (!holdings) return <StatTile label={label} hint={hint} value={failed ? "—" : placeholderBar} />;
  const { unrealizedUsd, roi } = pnlTileFigures(holdings.positions);
  return (
    <StatTile
      label={label}
      hint={hint}
      value={roi !== undefined ? formatSignedPercent(roi) : formatSignedUsd(unrealizedUsd)}
      sub={
        roi !== undefined
          ? t("screens.commandDeck.amountStillHeld", { amount: formatSignedUsd(unrealizedUsd) })
          : t("screens.commandDeck.onPositionsStillHeld")
      }
      tone={unrealizedUsd >= 0 ? "ok" : "danger"}
    />
  );
}

function RedeemableTile({ holdings, failed }: { holdings: DashboardHoldings | null; failed: boolean }) {
  const t = useTranslate();
  const value = !holdings ? (failed ? "—" : placeholderBar) : holdings.redeemable ? `~${formatUsd(holdings.redeemable.totalUsd)}` : "—";
  return <StatTile label={t("screens.commandDeck.redeemableLabel")} hint={t("screens.commandDeck.redeemableHint")} value={value} />;
}

export function DashboardScreen({ client, autonomy, openTab }: DashboardScreenProps) {
  const t = useTranslate();
  const [tab, setTab] = useState<FeedTab>("activity");
  const [hintSeen, setHintSeen] = useState(() => readStorage(storageKeys.approvalHintSeen) === "1");

  const batch = usePolling(() => fetchDashboardBatch(client), 2_000, [client]);
  const holdings = usePolling(() => fetchDashboardHoldings(client), 10_000, [client]);

  const data = batch.data;
  const rows: AgentRow[] = useMemo(() => agentRowsOf(data?.agents ?? [], autonomy.status), [data, autonomy.status]);
  const hasAgent = rows.length > 0;
  const labels = useMemo(() => new Map(rows.map((row) => [row.agentId, agentLabel(row)])), [rows]);
  const feed = useMemo(() => (data ? activityFeed(data.results, data.judgments, Date.now()) : []), [data]);

  const refreshBatch = batch.refresh;
  const onResolve = useCallback(
    async (id: string, decision: ApprovalDecision) => {
      await resolveAsGui(client, id, decision);
      if (!hintSeen) {
        setHintSeen(true);
        writeStorage(storageKeys.approvalHintSeen, "1");
      }
      void refreshBatch();
    },
    [client, hintSeen, refreshBatch],
  );

  const errorText = batch.error ?? holdings.error;
  const pending = data?.approvals.length ?? 0;

  return (
    <section className="mx-auto flex w-full max-w-5xl flex-col gap-3 p-6" data-screen="dashboard">
      <div>
        <h2 className="m-0 font-display text-xl font-semibold text-text">{t("shell.route.run")}</h2>
        {!hasAgent ? <p className="m-0 mt-1 text-[14px] text-text-2">{t("screens.commandDeck.threeStepsSubtitle")}</p> : null}
      </div>
      {errorText !== null ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {errorText}
        </p>
      ) : null}
      {data ? <GetStartedCard hasWallet={data.wallet.hasWallet} hasLlm={data.accounts.length > 0} hasAgent={hasAgent} openTab={openTab} /> : null}

      {hasAgent && data ? (
        <>
          <PnlChart client={client} />
          <div className="grid grid-cols-[repeat(auto-fit,minmax(160px,1fr))] gap-2.5">
            <StatTile
              label={t("screens.commandDeck.agentsActiveLabel")}
              value={activeCount(rows)}
              sub={t("screens.commandDeck.ofDeclaredSuffix", { n: rows.length })}
            />
            <StatTile label={t("screens.commandDeck.pendingApprovalsLabel")} value={pending} tone={pending > 0 ? "warn" : undefined} />
            <PnlTile holdings={holdings.data} failed={holdings.error !== null} />
            <RedeemableTile holdings={holdings.data} failed={holdings.error !== null} />
          </div>
          <div className="mt-2 flex flex-col gap-2.5">
            <Tabs
              group={feedGroup}
              active={tab}
              onSelect={(id) => setTab(id as FeedTab)}
              tabs={[
                { id: "activity", label: t("screens.commandDeck.recentActivityTab") },
                pending > 0
                  ? { id: "approvals", label: t("screens.commandDeck.pendingApprovalsLabel"), count: pending, alert: true }
                  : { id: "approvals", label: t("screens.commandDeck.pendingApprovalsLabel") },
              ]}
            />
            <div {...tabPanelProps(feedGroup, tab)}>
              {tab === "activity" ? (
                feed.length === 0 ? (
                  <EmptyState>{t("screens.commandDeck.noActivityYet")}</EmptyState>
                ) : (
                  <ul className="m-0 flex list-none flex-col gap-2 p-0">
                    {feed.map((entry) =>
                      entry.kind === "run" ? (
                        <RunRow
                          key={`run:${entry.run.runId}`}
                          run={entry.run}
                          agentLabel={labels.get(entry.run.agentId)}
                          onTopUp={() => openTab("settings:account")}
                        />
                      ) : (
                        <JudgmentRow key={judgmentKey(entry.judgment)} judgment={entry.judgment} />
                      ),
                    )}
                  </ul>
                )
              ) : (
                <ApprovalList approvals={data.approvals} agents={rows} onResolve={onResolve} showOnboardingHint={!hintSeen} />
              )}
            </div>
          </div>
        </>
      ) : (
        <div>
          <SectionHeading>{t("shell.route.agents")}</SectionHeading>
          {data ? <EmptyState>{t("screens.commandDeck.noAgentsEmptyState")}</EmptyState> : <ListSkeleton rows={1} />}
        </div>
      )}
    </section>
  );
}
