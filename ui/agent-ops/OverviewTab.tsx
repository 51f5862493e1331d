// The workspace's first tab: the agent's curve, four headline figures, its latest judgments or the
// approvals waiting on the user, and a two-line summary of its configuration.

import { useCallback, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, Judgment, OrderReceipt, PendingApproval, Position } from "../runtime-client/types";
import { formatSignedPercent, formatSignedUsd, formatUsd } from "../kit/format";
import { useLocale, useTranslate, keyGroup } from "../kit/i18n";
import { usePolling } from "../kit/usePolling";
import { EmptyState, ListSkeleton, SectionHeading, SegmentedControl, SkeletonBar, StatTile } from "../kit/widgets";
import { ApprovalList, type ApprovalAgent, type ApprovalDecision } from "./ApprovalList";
import { judgmentKey, JudgmentRow } from "./JudgmentRow";
import { overviewFigures } from "./overviewFigures";
import { PnlChart } from "./PnlChart";
import { resolveAsGui } from "./resolveApproval";
import type { RunFocus } from "./runFocus";
import { tierLabel } from "./tierLabel";

export type OverviewTabProps = {
  agent: AgentConfig;
  client: SidecarClient;
  agentRow: ApprovalAgent;
  onEditConfig: () => void;
  onViewTrace: (runId: string, focus?: RunFocus) => void;
};

type OverviewAnswer = { orders: OrderReceipt[]; approvals: PendingApproval[]; positions: Position[]; judgments: Judgment[] };
type Latest = "judgments" | "approvals";

export const overviewPollMs = 5_000;
const k = keyGroup("agentRun.overview");
const bar = (width: string) => <SkeletonBar className={`h-[17px] ${width}`} />;

export function OverviewTab({ agent, client, agentRow, onEditConfig, onViewTrace }: OverviewTabProps) {
  const t = useTranslate();
  const locale = useLocale();
  const agentId = agent.agentId;
  const poll = usePolling<OverviewAnswer>(
    async () => {
      const [orders, approvals, positions, judgments] = await Promise.all([
        client.listOrders(200, agentId),
        client.pendingApprovals(),
        client.listPositions(agentId),
        client.listJudgments({ agentId, limit: 5 }),
      ]);
      return { orders, approvals, positions, judgments };
    },
    overviewPollMs,
    [client, agentId],
    { cacheKey: `overview:${agentId}` },
  );
  const [picked, setPicked] = useState<Latest | null>(null);
  const data = poll.data;
  const loading = data === null && poll.error === null;
  const figures = overviewFigures(data?.positions ?? [], data?.orders ?? [], agent.autoLimits.maxDailyOrders);
  const mine = (data?.approvals ?? []).filter((a) => a.agentId === agentId);
  const judgments = data?.judgments ?? [];
  const latest: Latest = picked ?? (mine.length > 0 ? "approvals" : "judgments");
  const number = (n: number) => n.toLocaleString(locale);
  const refresh = poll.refresh;
  const onResolve = useCallback(
    async (id: string, decision: ApprovalDecision) => {
      await resolveAsGui(client, id, decision);
      await refresh();
    },
    [client, refresh],
  );

  const value = (text: string) => (loading ? bar("w-[72px]") : text);
  const sub = (text: string) => (loading ? bar("w-[96px]") : text);
  const roi = figures.openRoi;
  return (
    <div className="flex flex-col gap-3">
      {poll.error ? <p className="m-0 text-danger">{poll.error}</p> : null}
      <PnlChart client={client} agentId={agentId} />
      <div className="grid gap-3 [grid-template-columns:repeat(auto-fit,minmax(150px,1fr))]">
        <StatTile label={t(k("positionValueLabel"))} hint={t(k("positionValueHint"))} value={value(formatUsd(figures.positionValueUsd))} />
        <StatTile
          label={t(k("positionsLabel"))}
          hint={t(k("positionsHint"))}
          value={value(String(figures.positionCount))}
          sub={sub(t("agentRun.shared.sharesSuffix", { n: number(figures.shares) }))}
        />
        <StatTile
          label={t("screens.shared.profitLossLabel")}
          hint={t(k("pnlHint"))}
          tone={figures.unrealizedUsd >= 0 ? "ok" : "danger"}
          value={value(roi === undefined ? formatSignedUsd(figures.unrealizedUsd) : formatSignedPercent(roi))}
          sub={sub(
            roi === undefined
              ? t("screens.commandDeck.onPositionsStillHeld")
              : t("screens.commandDeck.amountStillHeld", { amount: formatSignedUsd(figures.unrealizedUsd) }),
          )}
        />
        <StatTile
          label={t(k("ordersTodayLabel"))}
          hint={t(k("ordersTodayHint"))}
          value={value(String(figures.ordersToday))}
          sub={sub(figures.dailyLimit === null ? t(k("noDailyLimit")) : t(k("dailyLimitSub"), { n: number(figures.dailyLimit) }))}
        />
      </div>
      <div>
        <SectionHeading>{t(k("latestHeading"))}</SectionHeading>
        <SegmentedControl
          value={latest}
          onChange={(id) => setPicked(id as Latest)}
          tabs={[
            { id: "judgments", label: t(k("recentJudgmentsLabel")), hint: t(k("recentJudgmentsHint")), ...(loading ? {} : { count: judgments.length }) },
            {
              id: "approvals",
              label: t("screens.commandDeck.pendingApprovalsLabel"),
              hint: t(k("pendingApprovalsHint")),
              tone: "warn",
              ...(loading ? {} : { count: mine.length }),
            },
          ]}
        />
        <div className="mt-2.5 flex flex-col gap-2">
          {loading ? (
            <ListSkeleton rows={2} />
          ) : latest === "approvals" ? (
            <ApprovalList approvals={data?.approvals ?? []} agents={[agentRow]} filterAgentId={agentId} onResolve={onResolve} />
          ) : judgments.length === 0 ? (
            <EmptyState>{t(k("noJudgmentsYet"))}</EmptyState>
          ) : (
            judgments.map((judgment) => {
              const runId = judgment.runId;
              return (
                <JudgmentRow
                  key={judgmentKey(judgment)}
                  judgment={judgment}
                  {...(runId
                    ? {
                        onViewTrace: () =>
                          onViewTrace(runId, { marketId: judgment.marketId, ...(judgment.question ? { label: judgment.question } : {}) }),
                      }
                    : {})}
                />
              );
            })
          )}
        </div>
      </div>
      <div>
        <SectionHeading>{t(k("configSummaryHeading"))}</SectionHeading>
        <div className="flex flex-wrap items-center gap-4 rounded-[12px] border border-line bg-surface px-4 py-3 text-[14px]">
          <span>
            {t(k("modeLabel"))} <b>{tierLabel(t, agent.approvalMode)}</b>
          </span>
          <span>
            {t("account.onboarding.agent.tileOrdersLabel")}{" "}
            <b className="font-mono">{figures.dailyLimit === null ? t(k("unlimited")) : number(figures.dailyLimit)}</b>
          </span>
          <button type="button" className="ml-auto" onClick={onEditConfig}>
            {t(k("editConfigButton"))}
          </button>
        </div>
      </div>
    </div>
  );
}
