// The decision trace of one run, in place of the workspace's tabs: how it started and ended, what it cost,
// and in tabs what it did and decided. Opened from a row about one market or order, it shows that part
// of the run until the user widens it to the whole run.

import { useEffect, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { TraceRun } from "../runtime-client/types";
import { formatRelativeTime, truncateText } from "../kit/format";
import { useTranslate, keyGroup, type CatalogKey } from "../kit/i18n";
import { usePolling } from "../kit/usePolling";
import { EmptyState, ListSkeleton, StatusPill, Tabs, tabPanelProps } from "../kit/widgets";
import { JudgmentRow, judgmentKey } from "./JudgmentRow";
import { formatTokenCount, isOutOfCreditText } from "./runErrors";
import {
  buildTimeline,
  focusedLists,
  groupSourceCalls,
  initialRunTab,
  outcomeTone,
  runPollFastMs,
  runPollSlowMs,
  runTabCounts,
  type RunTabId,
} from "./runDetailModel";
import type { RunFocus } from "./runFocus";
import { summarizeRun } from "./toolSummaries";
import {
  AdvocateReviewRow,
  GateEvaluationRow,
  OrderEventRow,
  SourceCallGroupRow,
  SourceCallRow,
  ToolCallRow,
  TraceApprovalRow,
  TraceMessageRow,
} from "./traceRows";

export type RunDetailProps = {
  runId: string;
  client: SidecarClient;
  onBack: () => void;
  onTopUp?: () => void;
  focus?: RunFocus;
};

const k = keyGroup("agentRun.runDetail");
const group = "run-sections";
const tabLabelKeys: Record<RunTabId, CatalogKey> = {
  timeline: k("timelineTab"),
  sources: k("sourcesTab"),
  judgments: k("judgmentsTab"),
  advocate: k("advocateReviewsTab"),
  gates: k("gateEvaluationsTab"),
  approvals: k("approvalsTab"),
  orders: k("orderEventsTab"),
};
const linkButton = "self-start border-0 bg-transparent p-0 text-accent underline shadow-none hover:bg-transparent";

type Answer = { run: TraceRun | null };

export function RunDetail({ runId, client, onBack, onTopUp, focus }: RunDetailProps) {
  const t = useTranslate();
  const [finished, setFinished] = useState(false);
  const [wholeRun, setWholeRun] = useState(false);
  const [chosen, setChosen] = useState<RunTabId>(() => initialRunTab(focus));
  // The answer is wrapped so that "no answer yet" and "the run is gone" stay apart.
  const poll = usePolling<Answer>(async () => ({ run: await client.getTraceRun(runId) }), finished ? runPollSlowMs : runPollFastMs, [
    client,
    runId,
  ]);
  const answer = poll.data;
  // Seen finished (or gone) once, slow from then on; the change of interval fetches once more at once.
  const seenFinished = answer !== null && (answer.run === null || answer.run.finishedAt !== undefined);
  if (seenFinished && !finished) setFinished(true);

  let body;
  if (!answer) {
    body = poll.error ? null : <ListSkeleton rows={2} />;
  } else if (!answer.run) {
    body = poll.error ? null : <EmptyState>{t(k("noLongerInTrace"))}</EmptyState>;
  } else {
    body = (
      <RunView
        run={answer.run}
        focus={focus}
        wholeRun={wholeRun}
        onWholeRun={setWholeRun}
        chosen={chosen}
        onChoose={setChosen}
        {...(onTopUp ? { onTopUp } : {})}
      />
    );
  }

  return (
    <div className="flex flex-col gap-3" data-run-detail={runId}>
      <button
        type="button"
        onClick={onBack}
        className="self-start border-0 bg-transparent p-0 text-[14px] text-accent shadow-none hover:bg-transparent hover:underline"
      >
        {t(k("back"))}
      </button>
      {poll.error ? <p className="m-0 text-danger">{poll.error}</p> : null}
      {body}
    </div>
  );
}

type RunViewProps = {
  run: TraceRun;
  focus: RunFocus | undefined;
  wholeRun: boolean;
  onWholeRun: (whole: boolean) => void;
  chosen: RunTabId;
  onChoose: (tab: RunTabId) => void;
  onTopUp?: () => void;
};

function RunView({ run, focus, wholeRun, onWholeRun, chosen, onChoose, onTopUp }: RunViewProps) {
  const t = useTranslate();
  const timeline = buildTimeline(run);
  const sourceGroups = groupSourceCalls(run.sourceCalls);
  const lists = focusedLists(run, wholeRun ? undefined : focus);
  const tabs = runTabCounts(timeline.length, sourceGroups.length, lists, run.approvals.length);
  const active = tabs.some(([id]) => id === chosen) ? chosen : tabs[0]![0];
  // The chosen tab follows the one shown, so a tab that appears later does not take over by itself.
  useEffect(() => {
    if (active !== chosen) onChoose(active);
  }, [active, chosen, onChoose]);

  let panel;
  switch (active) {
    case "timeline":
      panel = timeline.map((entry, i) =>
        entry.kind === "message" ? (
          <TraceMessageRow key={`m${i}`} message={entry.item} />
        ) : entry.kind === "toolCall" ? (
          <ToolCallRow key={`t${i}`} toolCall={entry.item} />
        ) : (
          <SourceCallRow key={`s${i}`} sourceCall={entry.item} />
        ),
      );
      break;
    case "sources":
      panel =
        sourceGroups.length === 0 ? (
          <p className="m-0 text-[13px] text-muted">{t(k("noSourcesConsulted"))}</p>
        ) : (
          sourceGroups.map((g, i) => <SourceCallGroupRow key={i} group={g} />)
        );
      break;
    case "judgments":
      panel = (
        <ul className="m-0 flex list-none flex-col gap-2 p-0">
          {lists.judgments.map((j) => (
            <JudgmentRow key={judgmentKey(j)} judgment={j} />
          ))}
        </ul>
      );
      break;
    case "advocate":
      panel = lists.advocateReviews.map((review, i) => <AdvocateReviewRow key={i} review={review} />);
      break;
    case "gates":
      panel = lists.gateEvaluations.map((gate, i) => <GateEvaluationRow key={i} gate={gate} />);
      break;
    case "approvals":
      panel = run.approvals.map((approval) => <TraceApprovalRow key={approval.approvalId} approval={approval} />);
      break;
    case "orders":
      panel = lists.orderEvents.map((event, i) => <OrderEventRow key={i} event={event} />);
      break;
  }

  return (
    <>
      <RunHeader run={run} />
      {focus ? <FocusBanner focus={focus} wholeRun={wholeRun} onWholeRun={onWholeRun} /> : null}
      {run.reason ? (
        <div className="rounded-[8px] border-l-[3px] border-danger bg-danger-weak px-3 py-2">
          <p className="m-0 whitespace-pre-wrap break-words text-[13px] text-danger">{run.reason}</p>
          {onTopUp && isOutOfCreditText(run.reason) ? (
            <button type="button" onClick={onTopUp} className={linkButton}>
              {t("shell.outOfCredit.addCredit")}
            </button>
          ) : null}
        </div>
      ) : null}
      {run.prompt ? (
        <details>
          <summary className="cursor-pointer text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">{t(k("triggerPrompt"))}</summary>
          <pre className="m-0 mt-2 max-h-[16rem] overflow-auto whitespace-pre-wrap break-words font-mono text-[12px]">{run.prompt}</pre>
        </details>
      ) : null}
      {/* Seven tabs do not fit a narrow window: the row scrolls rather than breaking labels. */}
      <div className="overflow-x-auto [&_[role=tab]]:shrink-0 [&_[role=tab]]:whitespace-nowrap">
        <Tabs
          group={group}
          active={active}
          onSelect={(id) => onChoose(id as RunTabId)}
          tabs={tabs.map(([id, count]) => ({ id, label: t(tabLabelKeys[id]), count }))}
        />
      </div>
      <div {...tabPanelProps(group, active)} className="flex flex-col gap-2">
        {panel}
      </div>
    </>
  );
}

export function RunHeader({ run }: { run: TraceRun }) {
  const t = useTranslate();
  const usage = run.usage;
  const summary = summarizeRun(run);
  return (
    <div title={`run ${run.runId}`} className="flex flex-wrap items-center gap-x-3 gap-y-1">
      <StatusPill kind={outcomeTone(run.outcome)}>{run.outcome ?? t(k("inProgress"))}</StatusPill>
      {run.trigger ? <span className="text-[13px] text-muted">{t(k("triggerLabel"), { trigger: run.trigger })}</span> : null}
      <span className="text-[13px] text-muted">
        {t(k("startedAt"), { rel: formatRelativeTime(run.startedAt) })}
        {run.finishedAt !== undefined ? t(k("finishedAtSuffix"), { rel: formatRelativeTime(run.finishedAt) }) : t(k("inProgressSuffix"))}
      </span>
      {usage ? (
        <span className="font-mono text-[12px] text-muted">
          {t(usage.calls === 1 ? "components2.runRow.usage_one" : "components2.runRow.usage_other", {
            n: usage.calls,
            tokensIn: formatTokenCount(usage.inputTokens),
            tokensOut: formatTokenCount(usage.outputTokens),
          })}
        </span>
      ) : null}
      {summary ? <p className="m-0 basis-full text-[13px]">{summary}</p> : null}
    </div>
  );
}

function FocusBanner({ focus, wholeRun, onWholeRun }: { focus: RunFocus; wholeRun: boolean; onWholeRun: (whole: boolean) => void }) {
  const t = useTranslate();
  return (
    <div className="flex flex-wrap items-center gap-x-2 gap-y-1 rounded-[10px] bg-surface-2 px-3 py-2 text-[13px] text-text-2">
      {wholeRun ? (
        <>
          <span>{t(k("showingEveryMarket"))}</span>
          <button type="button" onClick={() => onWholeRun(false)} className={linkButton}>
            {t(k("backToBefore"), { label: truncateText(focus.label ?? focus.marketId ?? t(k("theRowYouOpenedFallback")), 48) })}
          </button>
        </>
      ) : (
        <>
          <span>
            {t(k("showingWorkOnBefore"))}
            <span className="text-text">{truncateText(focus.label ?? focus.marketId ?? t(k("oneOrderFallback")), 64)}</span>
            {t(k("showingWorkOnAfter"))}
          </span>
          <button type="button" onClick={() => onWholeRun(true)} className={linkButton}>
            {t(k("showWholeRun"))}
          </button>
        </>
      )}
    </div>
  );
}
