// The screen of the route `agents`: the visible agents with venue, state, strategy health, approval
// mode, last run and wallet, and the hidden agents of this recovery phrase with a Restore action.

import { useRef, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, AgentStatus, WalletAssignment, WalletStatus } from "../runtime-client/types";
import { agentLabel, formatRelativeTime } from "../kit/format";
import { useTranslate, type TranslateFn } from "../kit/i18n";
import type { RouteId } from "../kit/navigation";
import { usePolling } from "../kit/usePolling";
import { EmptyState, HelpTip, ListSkeleton, ToneBadge, VenueChip } from "../kit/widgets";
import { useTapSequence } from "../settings";
import { restoreAgent } from "./agentLifecycle";
import { errorText } from "../kit";

export type AgentsScreenProps = {
  client: SidecarClient;
  navigate: (route: RouteId) => void;
  stoppedIds: ReadonlySet<string>;
  canCreateAgent: boolean;
  globalStopped: boolean;
  onUnlockNewAgent?: () => void;
};

export const agentsPollIntervalMs = 10_000;

export type AgentsPoll = {
  agents: AgentConfig[];
  statuses: AgentStatus[];
  problems: Record<string, string>;
  wallet: WalletStatus | null;
  assignments: WalletAssignment[];
};

export async function pollAgents(client: SidecarClient): Promise<AgentsPoll> {
  const [agents, statuses, wallet, assignments] = await Promise.all([
    client.getAgents(),
    client.agentStatus(),
    client.walletStatus().catch(() => null),
    client.getWalletAssignments().catch(() => []),
  ]);
  const problems: Record<string, string> = {};
  await Promise.all(
    (agents ?? [])
      .filter((agent) => agent.hidden !== true)
      .map(async (agent) => {
        try {
          const status = await client.strategyStatus(agent.agentId);
          const problem = status.bound ? status.problem : status.problem || "no strategy bound";
          if (problem) problems[agent.agentId] = problem;
        } catch {
          // Only this agent's badge is hidden.
        }
      }),
  );
  return { agents: agents ?? [], statuses: statuses ?? [], problems, wallet, assignments: assignments ?? [] };
}

/** Hidden agents whose assignment names no seed or this seed; with the seed unknown, every hidden agent. */
export function hiddenAgentsOfThisPhrase(poll: Pick<AgentsPoll, "agents" | "wallet" | "assignments">): AgentConfig[] {
  const seed = poll.wallet?.tradingAddress?.toLowerCase();
  const seedOf = new Map<string, string | undefined>();
  for (const row of poll.assignments) seedOf.set(row.agentId, row.walletId ? row.walletId.toLowerCase() : undefined);
  return poll.agents.filter((agent) => {
    if (agent.hidden !== true) return false;
    const owner = seedOf.get(agent.agentId);
    return owner === undefined || seed === undefined || owner === seed;
  });
}

export function approvalModeText(mode: string, t: TranslateFn): string | null {
  if (mode === "manual") return t("screens.agents.approvalManual");
  if (mode === "auto") return t("screens.agents.approvalAuto");
  return null;
}

function AgentRow({
  agent,
  status,
  problem,
  stopped,
  globalStopped,
  onOpen,
}: {
  agent: AgentConfig;
  status: AgentStatus | undefined;
  problem: string | undefined;
  stopped: boolean;
  globalStopped: boolean;
  onOpen: () => void;
}) {
  const t = useTranslate();
  const mode = approvalModeText(agent.approvalMode, t);
  const state =
    globalStopped || stopped ? (
      <ToneBadge tone="warn" hint={globalStopped ? t("screens.agents.stopAllEngagedHint") : undefined}>
        {t("screens.agents.stateStopped")}
      </ToneBadge>
    ) : agent.enabled ? (
      <ToneBadge tone="ok">{t("screens.agents.stateRunning")}</ToneBadge>
    ) : (
      <ToneBadge tone="muted">{t("screens.agents.stateIdle")}</ToneBadge>
    );
  return (
    <li>
      <button
        type="button"
        onClick={onOpen}
        className="flex w-full items-center justify-between gap-3 rounded-[12px] border border-line bg-surface px-4 py-3 text-left hover:border-accent"
      >
        <span className="flex min-w-0 flex-col gap-1">
          <span className="flex flex-wrap items-center gap-2">
            <bdi className="truncate font-mono text-[14px] font-semibold text-text">{agentLabel(agent)}</bdi>
            <VenueChip venue={agent.venue} />
            {state}
            {problem ? (
              <ToneBadge tone="danger" hint={problem}>
                {t("screens.agents.willNotWake")}
              </ToneBadge>
            ) : null}
          </span>
          <span className="flex flex-wrap items-center gap-x-3 gap-y-0.5 text-[12px] text-muted">
            {mode ? <span>{mode}</span> : null}
            {typeof status?.lastRunAt === "number" ? (
              <span>{t("screens.agents.ranAt", { rel: formatRelativeTime(status.lastRunAt) })}</span>
            ) : null}
            <span className="font-mono">{t("wallet.walletOptionLabel", { n: agent.walletIndex })}</span>
          </span>
        </span>
        <span className="flex shrink-0 items-center gap-2 text-[13px] text-muted">
          {status?.status === "running" ? <span className="text-accent">{t("screens.agents.runningEllipsis")}</span> : null}
          <span aria-hidden="true">›</span>
        </span>
      </button>
    </li>
  );
}

export function AgentsScreen({ client, navigate, stoppedIds, canCreateAgent, globalStopped, onUnlockNewAgent }: AgentsScreenProps) {
  const t = useTranslate();
  const poll = usePolling(() => pollAgents(client), agentsPollIntervalMs, [client]);
  const [restoring, setRestoring] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const hiddenSection = useRef<HTMLElement>(null);
  const tap = useTapSequence(() => onUnlockNewAgent?.());

  const data = poll.data;
  const visible = (data?.agents ?? []).filter((agent) => agent.hidden !== true);
  const hidden = data ? hiddenAgentsOfThisPhrase(data) : [];

  const restore = async (agentId: string) => {
    setRestoring(agentId);
    setError(null);
    try {
      const texts = await restoreAgent(client, agentId);
      if (texts.length > 0) setError(texts.join("; "));
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      await poll.refresh();
      setRestoring(null);
    }
  };

  const createFirst = (
    <button type="button" className="primary" onClick={() => navigate("agent-new")}>
      {t("components.sidebar.createFirstAgent")}
    </button>
  );

  return (
    <section className="mx-auto flex w-full max-w-3xl flex-col gap-4 p-6">
      <header className="flex items-center justify-between gap-3">
        <h1 className="flex items-center font-display text-xl font-semibold text-text">
          <span onClick={onUnlockNewAgent ? tap : undefined}>{t("shell.route.agents")}</span>
          <HelpTip text={t("screens.agents.subtitle")} />
        </h1>
        {canCreateAgent && visible.length > 0 ? (
          <button type="button" className="primary" onClick={() => navigate("agent-new")}>
            {t("components.sidebar.newAgent")}
          </button>
        ) : null}
      </header>
      {poll.error ? <p className="m-0 text-[13px] text-danger">{poll.error}</p> : null}
      {!data ? (
        poll.error ? null : <ListSkeleton rows={3} />
      ) : visible.length === 0 ? (
        <EmptyState>
          <div className="flex flex-col items-center gap-3">
            <span>{t("screens.agents.emptyTitle")}</span>
            {createFirst}
            {hidden.length > 0 ? (
              <>
                <span>{t("screens.agents.hiddenAvailable")}</span>
                <button type="button" onClick={() => hiddenSection.current?.scrollIntoView({ behavior: "smooth", block: "start" })}>
                  {t("screens.agents.hiddenJump")}
                </button>
              </>
            ) : null}
          </div>
        </EmptyState>
      ) : (
        <ul className="m-0 flex list-none flex-col gap-2 p-0">
          {visible.map((agent) => (
            <AgentRow
              key={agent.agentId}
              agent={agent}
              status={data.statuses.find((s) => s.agentId === agent.agentId)}
              problem={data.problems[agent.agentId]}
              stopped={stoppedIds.has(agent.agentId)}
              globalStopped={globalStopped}
              onOpen={() => navigate(`agent:${agent.agentId}`)}
            />
          ))}
        </ul>
      )}
      {error ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {error}
        </p>
      ) : null}
      {hidden.length > 0 ? (
        <section ref={hiddenSection} aria-labelledby="hidden-agents-heading" className="flex scroll-mt-4 flex-col gap-2">
          <h2 id="hidden-agents-heading" className="text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">
            {t("screens.agents.hiddenSection")}
          </h2>
          <ul className="m-0 flex list-none flex-col gap-2 p-0">
            {hidden.map((agent) => (
              <li key={agent.agentId} className="flex items-center justify-between gap-3 rounded-[12px] border border-line bg-surface px-4 py-2.5 opacity-70">
                <span className="flex min-w-0 flex-wrap items-center gap-2 text-[13px]">
                  <bdi className="min-w-0 max-w-full truncate font-mono text-text" title={agentLabel(agent)}>
                    {agentLabel(agent)}
                  </bdi>
                  <VenueChip venue={agent.venue} />
                  <span className="font-mono text-muted">{t("wallet.walletOptionLabel", { n: agent.walletIndex })}</span>
                </span>
                <button type="button" disabled={restoring !== null} onClick={() => void restore(agent.agentId)}>
                  {t(restoring === agent.agentId ? "screens.agents.restoring" : "screens.agents.restore")}
                </button>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </section>
  );
}
