// One agent, watched and driven: a header with its venue, state, model and the Run / Stop / Sell all /
// run-mode controls, and below it the tabs of what it holds, did and is configured to do.

import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { AgentConfigForm, GoLiveDialog, goLiveErrorText, isLiveVenue, type GoLiveRefusal } from "../agent-config";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, AgentStatus, ApprovalMode, FlattenResult, Position, VenueId } from "../runtime-client/types";
import { isMakerDefaultModel } from "../settings";
import { mergeClasses } from "../kit/cn";
import { ConfirmDialog } from "../kit/dialogs";
import { agentLabel, formatRelativeTime, formatUsd, venueLabel } from "../kit/format";
import type { AutonomyControl } from "../kit/hooks/useAutonomyControl";
import { useTranslate, type TranslateFn, type CatalogKey, keyGroup, pluralGroup } from "../kit/i18n";
import { bareButton, errorText } from "../kit";
import type { RouteId } from "../kit/navigation";
import { usePolling } from "../kit/usePolling";
import { EmptyState, fnv1aHash, HeartbeatLine, StatusPill, ToneBadge } from "../kit/widgets";
import { sumUsd } from "./money";
import { FlattenResultNote } from "./FlattenResultNote";
import { OrdersTab } from "./OrdersTab";
import { OverviewTab } from "./OverviewTab";
import { ActivityFeed } from "./ActivityFeed";
import { PortfolioTab } from "./PortfolioTab";
import { RunDetail } from "./RunDetail";
import type { RunFocus } from "./runFocus";
import { useOpenRun } from "./useOpenRun";
import { tierLabel } from "./tierLabel";
import {
  cadenceMinutes,
  confirmGoLive,
  noticeMs,
  openGoLive,
  venueChoices,
  walletLocked,
  writeApprovalMode,
  type GoLiveOpening,
  type WorkspaceError,
  type WorkspaceNotice,
} from "./workspaceActions";

export type AgentWorkspaceProps = {
  agentId: string;
  client: SidecarClient;
  openTab: (route: RouteId) => void;
  autonomy: AutonomyControl;
  onRequestUnlock: () => void;
};

export const workspaceTabs = ["overview", "activity", "skills", "portfolio", "orders", "config"] as const;
export type WorkspaceTab = (typeof workspaceTabs)[number];
const tabKey: Record<WorkspaceTab, CatalogKey> = {
  overview: "agentRun.workspace.tabOverview",
  activity: "agentRun.workspace.tabActivity",
  skills: "agentRun.workspace.tabSkills",
  portfolio: "agentRun.workspace.tabPortfolio",
  orders: "agentRun.workspace.tabOrders",
  config: "agentRun.workspace.tabConfig",
};

export const agentsPollMs = 2_000;
export const heldPollMs = 10_000;

const k = keyGroup("agentRun.workspace");
const plural = pluralGroup("agentRun.workspace");


type Agents = { agents: AgentConfig[]; statuses: AgentStatus[] };
type DialogState = { open: boolean; busy: boolean; error: string | null };
const closedDialog: DialogState = { open: false, busy: false, error: null };

function errorLineText(t: TranslateFn, agentId: string, error: WorkspaceError): string {
  switch (error.kind) {
    case "stopFailed":
      return t(k("stopFailed"), { agentId, reason: error.reason });
    case "modeSwitchFailed":
      return t(k("modeSwitchFailed"), { mode: tierLabel(t, error.mode), reason: error.reason });
    case "goLiveOpenFailed":
      return t(k("goLiveOpenFailed"), { agentId, reason: error.reason });
    case "startFailed":
      return t(k("startFailed"), { agentId, reason: error.reason });
  }
}

function noticeText(t: TranslateFn, notice: WorkspaceNotice): string {
  switch (notice.kind) {
    case "modeConsequence": {
      const head = t(notice.mode === "auto" ? k("modeConsequenceAuto") : k("modeConsequenceCopilot"));
      const min = cadenceMinutes(notice.intervalMs);
      return min === null ? head : head + t(k("modeCadenceSuffix"), { min });
    }
    case "switchedToPaper":
      return t(k("switchedToPaper"));
    case "wentLive": {
      const head = t(k("wentLive"), { venue: venueLabel(notice.venue) });
      return notice.warning === undefined ? head : `${head} ${notice.warning}`;
    }
  }
}

function useNotice() {
  const [notice, setNotice] = useState<WorkspaceNotice | null>(null);
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), noticeMs);
    return () => clearTimeout(timer);
  }, [notice]);
  return [notice, setNotice] as const;
}

export function AgentWorkspace({ agentId, client, openTab, autonomy, onRequestUnlock }: AgentWorkspaceProps) {
  const t = useTranslate();
  const agentsPoll = usePolling<Agents>(
    async () => {
      const [agents, statuses] = await Promise.all([client.getAgents(), client.agentStatus()]);
      return { agents: agents.filter((agent) => agent.hidden !== true), statuses };
    },
    agentsPollMs,
    [client],
  );
  const heldPoll = usePolling<Position[]>(() => client.listPositions(agentId).catch(() => []), heldPollMs, [client, agentId], {
    cacheKey: `workspace-held:${agentId}`,
  });

  const [tab, setTab] = useState<WorkspaceTab>("overview");
  const [error, setError] = useState<WorkspaceError | null>(null);
  const [notice, setNotice] = useNotice();
  const [runDialog, setRunDialog] = useState<DialogState>(closedDialog);
  const [sellAll, setSellAll] = useState<DialogState>(closedDialog);
  const [paperDialog, setPaperDialog] = useState<DialogState>(closedDialog);
  const [goLive, setGoLive] = useState<GoLiveOpening | null>(null);
  const [goLiveBusy, setGoLiveBusy] = useState(false);
  const [goLiveError, setGoLiveError] = useState<GoLiveRefusal | string | null>(null);
  const [modeBusy, setModeBusy] = useState(false);
  const [venueBusy, setVenueBusy] = useState(false);
  const [flatten, setFlatten] = useState<FlattenResult | null>(null);
  const dismissFlatten = useCallback(() => setFlatten(null), []);
  const root = useRef<HTMLDivElement>(null);
  const openRun = useOpenRun(root, agentId);

  // Another agent's route starts clean.
  const shownAgent = useRef(agentId);
  useEffect(() => {
    if (shownAgent.current === agentId) return;
    shownAgent.current = agentId;
    setTab("overview");
    setError(null);
    setNotice(null);
    setFlatten(null);
  }, [agentId, setNotice]);

  const frame = (body: ReactNode) => (
    <div ref={root} className="flex flex-col gap-3" data-screen="agent-workspace" data-detail={agentId}>
      {body}
    </div>
  );
  if (!agentsPoll.data) {
    return frame(agentsPoll.error ? <p className="m-0 text-danger">{agentsPoll.error}</p> : null);
  }
  const agent = agentsPoll.data.agents.find((a) => a.agentId === agentId);
  if (!agent) return frame(<EmptyState>{t(k("agentGone"), { agentId })}</EmptyState>);
  const status = agentsPoll.data.statuses.find((s) => s.agentId === agentId);
  const autonomyEntry = autonomy.status?.agents.find((a) => a.agentId === agentId);
  const stopped = autonomyEntry?.stopped === true;
  const held = heldPoll.data ?? [];
  const open = held.filter((p) => p.redeemable !== true);
  const settled = held.length - open.length;
  const openValue = sumUsd(open.map((p) => p.currentValueUsd));
  const live = isLiveVenue(agent.venue);

  const stop = async () => {
    setError(null);
    try {
      await autonomy.stop(agentId);
    } catch (reason) {
      setError({ kind: "stopFailed", reason: errorText(reason) });
    }
  };

  const run = async () => {
    setRunDialog({ open: true, busy: true, error: null });
    try {
      await autonomy.resume(agentId);
    } catch (reason) {
      setRunDialog({ open: true, busy: false, error: errorText(reason) });
      return;
    }
    setRunDialog({ open: false, busy: true, error: null });
    setError(null);
    try {
      if (await walletLocked(client)) {
        onRequestUnlock();
        return;
      }
      try {
        await client.startAgent(agentId, "user");
        await agentsPoll.refresh();
      } catch (reason) {
        setError({ kind: "startFailed", reason: errorText(reason) });
      }
    } finally {
      setRunDialog(closedDialog);
    }
  };

  const changeMode = async (mode: ApprovalMode) => {
    if (modeBusy || mode === agent.approvalMode) return;
    setModeBusy(true);
    setError(null);
    setNotice(null);
    try {
      await writeApprovalMode(client, agentId, mode);
      await agentsPoll.refresh();
      setNotice({ kind: "modeConsequence", mode, intervalMs: agent.autonomy?.intervalMs ?? 0 });
    } catch (reason) {
      setError({ kind: "modeSwitchFailed", mode, reason: errorText(reason) });
    } finally {
      setModeBusy(false);
    }
  };

  const changeVenue = async (target: VenueId) => {
    if (venueBusy || target === agent.venue) return;
    setError(null);
    setNotice(null);
    if (target === "paper") {
      setPaperDialog({ open: true, busy: false, error: null });
      return;
    }
    if (!isLiveVenue(target)) return;
    setVenueBusy(true);
    try {
      setGoLiveError(null);
      setGoLive(await openGoLive(client, agent, target));
    } catch (reason) {
      setError({ kind: "goLiveOpenFailed", reason: errorText(reason) });
    } finally {
      setVenueBusy(false);
    }
  };

  const confirmPaper = async () => {
    setVenueBusy(true);
    setPaperDialog({ open: true, busy: true, error: null });
    try {
      await client.setAgentVenue(agentId, "paper");
      setPaperDialog(closedDialog);
      await agentsPoll.refresh();
      setNotice({ kind: "switchedToPaper" });
    } catch (reason) {
      setPaperDialog({ open: true, busy: false, error: errorText(reason) });
    } finally {
      setVenueBusy(false);
    }
  };

  const confirmLive = async () => {
    if (!goLive) return;
    setGoLiveError(null);
    setGoLiveBusy(true);
    try {
      const outcome = await confirmGoLive(client, agentId, goLive);
      if (!outcome.ok) {
        setGoLiveError(outcome.error);
        return;
      }
      setGoLive(null);
      await agentsPoll.refresh();
      setNotice({ kind: "wentLive", venue: goLive.target, ...(outcome.warning === undefined ? {} : { warning: outcome.warning }) });
    } catch (reason) {
      setGoLiveError(errorText(reason));
    } finally {
      setGoLiveBusy(false);
    }
  };

  const confirmSellAll = async () => {
    setFlatten(null);
    setSellAll({ open: true, busy: true, error: null });
    try {
      const result = await client.flattenPositions(agentId);
      setFlatten(result);
      setSellAll(closedDialog);
    } catch (reason) {
      setSellAll({ open: true, busy: false, error: t(k("flattenFailed"), { agentId, reason: errorText(reason) }) });
    }
    void agentsPoll.refresh();
    void heldPoll.refresh();
  };

  const unreadable = autonomyEntry?.stateUnreadable;
  const viewTrace = openRun.open;
  const topUp = () => openTab("settings:account");

  return frame(
    <>
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div className="flex min-w-0 max-w-full flex-col gap-1.5">
          <div className="flex flex-wrap items-center gap-2">
            <h1 className="m-0 min-w-0 max-w-full truncate text-[20px] font-semibold" title={agentLabel(agent)}>
              <bdi>{agentLabel(agent)}</bdi>
            </h1>
            <div role="group" aria-label={t(k("venueSwitchLabel"))} title={t(k("venueSwitchHint"))} className="inline-flex gap-0.5 rounded-full border border-line p-0.5">
              {venueChoices(agent.venue).map((venue) => {
                const current = venue === agent.venue;
                return (
                  <button
                    key={venue}
                    type="button"
                    aria-pressed={current}
                    disabled={venueBusy}
                    onClick={() => void changeVenue(venue)}
                    className={mergeClasses(
                      bareButton,
                      "rounded-full px-2.5 py-0.5 text-[12px] font-medium tracking-[0.4px]",
                      current ? (venue === "paper" ? "bg-accent text-on-accent" : "bg-danger text-on-accent") : "text-muted",
                    )}
                  >
                    {venue === "paper" ? t("components2.venueChip.paper") : venueLabel(venue).toUpperCase()}
                  </button>
                );
              })}
            </div>
            {status?.status === "running" ? <StatusPill kind="ok">{t(k("statusRunning"))}</StatusPill> : null}
            {status?.status === "error" ? (
              <button type="button" className={bareButton} onClick={() => setTab("activity")}>
                <StatusPill kind="error">{t(k("statusError"))}</StatusPill>
              </button>
            ) : null}
            {stopped ? <ToneBadge tone="warn">{t("screens.agents.stateStopped")}</ToneBadge> : null}
            {unreadable !== undefined ? (
              <ToneBadge tone="warn" hint={t(k("stateUnreadableHint"))}>
                {t(unreadable === "corrupt" ? k("stateCorruptBadge") : k("stateMissingBadge"))}
              </ToneBadge>
            ) : null}
          </div>
          <div className="flex flex-wrap items-center gap-2 text-[13px] text-muted">
            {!agent.llm ? (
              <ToneBadge tone="warn" hint={t(k("noModelHint"))}>
                {t(k("noModelBadge"))}
              </ToneBadge>
            ) : isMakerDefaultModel(agent.llm) ? null : (
              <span title={`credential ${agent.llm.credId}`}>
                <StatusPill kind="code">{agent.llm.model}</StatusPill>
              </span>
            )}
            <span>
              {t(k("walletLastRun"), {
                walletIndex: agent.walletIndex,
                rel: status?.lastRunAt != null ? formatRelativeTime(status.lastRunAt) : t(k("neverRun")),
              })}
            </span>
          </div>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          {stopped ? (
            <button type="button" disabled={runDialog.busy} onClick={() => setRunDialog({ open: true, busy: false, error: null })}>
              {t(k("runButton"))}
            </button>
          ) : (
            <div className="flex items-center gap-2" title={t(k("ecgHint"), { agentId })}>
              <HeartbeatLine active seed={fnv1aHash(agentId)} ariaLabel={t(k("ecgAriaLabel"), { agentId })}/>
              <button type="button" className="deny" title={t(k("stopHint"))} onClick={() => void stop()}>
                {t(k("stopButton"))}
              </button>
            </div>
          )}
          {held.length > 0 ? (
            <button
              type="button"
              className="danger"
              title={t(k("sellAllHint"))}
              onClick={() => setSellAll({ open: true, busy: false, error: null })}
            >
              {t(k("sellAllButton"))}
            </button>
          ) : null}
          <div title={t(k("modeToggleHint"))} className="inline-flex gap-0.5 rounded-[10px] border border-line bg-surface-2 p-0.5">
            {(["manual", "auto"] as const).map((mode) => (
              <button
                key={mode}
                type="button"
                aria-pressed={agent.approvalMode === mode}
                disabled={modeBusy}
                onClick={() => void changeMode(mode)}
                className={mergeClasses(
                  bareButton,
                  "rounded-[8px] px-2.5 py-1 text-[13px]",
                  (agent.approvalMode === "manual") === (mode === "manual") ? "bg-accent text-on-accent" : "text-muted",
                )}
              >
                {tierLabel(t, mode)}
              </button>
            ))}
          </div>
        </div>
      </header>

      {error ? <p className="m-0 text-danger">{errorLineText(t, agentId, error)}</p> : null}
      {notice ? (
        <div role="status" aria-live="polite" className="rounded-[10px] border border-line bg-surface-2 px-3 py-2 text-[13px]">
          <span className="text-warn">⚠</span> {noticeText(t, notice)}
        </div>
      ) : null}
      {flatten ? <FlattenResultNote result={flatten} onDismiss={dismissFlatten} /> : null}

      {openRun.shown ? (
        <RunDetail
          key={openRun.shown.runId}
          runId={openRun.shown.runId}
          client={client}
          onBack={openRun.back}
          onTopUp={topUp}
          {...(openRun.shown.focus ? { focus: openRun.shown.focus } : {})}
        />
      ) : null}
      <div className={openRun.shown ? "hidden" : "contents"}>
        <div role="tablist" className="flex gap-4 border-b border-line">
          {workspaceTabs.map((id) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              onClick={() => setTab(id)}
              className={mergeClasses(
                bareButton,
                "-mb-px border-b-2 px-0.5 pb-1.5 text-[14px]",
                tab === id ? "border-accent font-semibold text-text" : "border-transparent text-muted",
              )}
            >
              {t(tabKey[id])}
            </button>
          ))}
        </div>
        <div key={agentId} role="tabpanel">
          {tab === "overview" ? (
            <OverviewTab agent={agent} client={client} agentRow={agent} onEditConfig={() => setTab("config")} onViewTrace={viewTrace} />
          ) : tab === "activity" ? (
            <ActivityFeed agent={agent} client={client} onViewTrace={viewTrace} onTopUp={topUp} />
          ) : tab === "portfolio" ? (
            <PortfolioTab agent={agent} client={client} onViewTrace={viewTrace} />
          ) : tab === "orders" ? (
            <OrdersTab client={client} agentId={agentId} />
          ) : (
            <AgentConfigForm key={tab} agent={agent} client={client} openTab={openTab} section={tab === "skills" ? "skills" : "config"} />
          )}
        </div>
      </div>

      <ConfirmDialog
        open={runDialog.open}
        title={t(k("runDialogTitle"), { agentId })}
        confirmLabel={t(k("runDialogConfirm"))}
        busy={runDialog.busy}
        {...(runDialog.error ? { error: runDialog.error } : {})}
        onConfirm={() => void run()}
        onCancel={() => setRunDialog(closedDialog)}
      >
        <p>{t(k("runDialogBody"))}</p>
      </ConfirmDialog>
      <ConfirmDialog
        open={sellAll.open}
        danger
        title={t(k("sellAllDialogTitle"))}
        confirmLabel={t(k("sellAllDialogConfirm"))}
        busy={sellAll.busy}
        {...(sellAll.error ? { error: sellAll.error } : {})}
        onConfirm={() => void confirmSellAll()}
        onCancel={() => setSellAll(closedDialog)}
      >
        <p>
          {t(plural("sellAllBodyMain", open.length), { n: open.length, amount: formatUsd(openValue) })}
          {settled > 0 ? t(plural("sellAllBodySettledSuffix", settled), { n: settled }) : null}
        </p>
        <p>
          {live ? t(k("sellAllRealFundsNote")) : null}
          {t(k("sellAllAutonomyNote"))}
        </p>
      </ConfirmDialog>
      <ConfirmDialog
        open={paperDialog.open}
        title={t(k("switchToPaperTitle"), { agentId })}
        confirmLabel={t(k("switchToPaperConfirm"))}
        busy={paperDialog.busy}
        {...(paperDialog.error ? { error: paperDialog.error } : {})}
        onConfirm={() => void confirmPaper()}
        onCancel={() => setPaperDialog(closedDialog)}
      >
        <p>{t(k("switchToPaperBody"), { venue: venueLabel(agent.venue) })}</p>
        <p>{t(k("switchToPaperRefusalNote"), { venue: venueLabel(agent.venue) })}</p>
      </ConfirmDialog>
      {goLive ? (
        <GoLiveDialog
          draft={{ ...agent, venue: goLive.target }}
          {...goLive.readiness}
          targetVenue={goLive.target}
          fromVenue={agent.venue}
          openPaperPositions={agent.venue === "paper" ? held.length : 0}
          clearedOverrides={goLive.cleared}
          open
          busy={goLiveBusy}
          error={goLiveErrorText(t, goLiveError)}
          onConfirm={() => void confirmLive()}
          onCancel={() => {
            setGoLive(null);
            setGoLiveError(null);
          }}
        />
      ) : null}
    </>,
  );
}
