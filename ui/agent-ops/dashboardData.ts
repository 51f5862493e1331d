// The dashboard's two reads and what it derives from them: the visible agents with their stop state, the
// active count, the profit-and-loss tile (exact dollar sums) and the merged activity feed.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, AuthAccount, Judgment, PendingApproval, Position, RunResult, WalletStatus } from "../runtime-client/types";
import type { AutonomyStatus } from "../runtime-client/types";
import { sumUsd } from "./money";

export type DashboardBatch = {
  agents: AgentConfig[];
  approvals: PendingApproval[];
  results: RunResult[];
  judgments: Judgment[];
  wallet: WalletStatus;
  accounts: AuthAccount[];
};

export type DashboardHoldings = { positions: Position[]; redeemable: { totalUsd: number } | null };

/** Six calls at once; any failure fails the whole batch. Hidden agents and their runs are left out. */
export async function fetchDashboardBatch(client: SidecarClient): Promise<DashboardBatch> {
  const [agents, approvals, results, judgments, wallet, accounts] = await Promise.all([
    client.getAgents(),
    client.pendingApprovals(),
    client.agentResults(20),
    client.listJudgments({ limit: 20 }),
    client.walletStatus(),
    client.authList(),
  ]);
  const visible = agents.filter((agent) => agent.hidden !== true);
  const ids = new Set(visible.map((agent) => agent.agentId));
  return { agents: visible, approvals, results: results.filter((run) => ids.has(run.agentId)), judgments, wallet, accounts };
}

/** Positions and the redeemable summary; a failing summary alone reads as none. */
export async function fetchDashboardHoldings(client: SidecarClient): Promise<DashboardHoldings> {
  const [positions, redeemable] = await Promise.all([
    client.listPositions(),
    client.polymarketRedeemableSummary().catch(() => null),
  ]);
  return { positions, redeemable };
}

export type AgentRow = { agentId: string; name?: string; venue: string; enabled: boolean; stopped: boolean };

export function agentRowsOf(agents: readonly AgentConfig[], autonomy: AutonomyStatus | null): AgentRow[] {
  const stopped = new Set((autonomy?.agents ?? []).filter((a) => a.stopped).map((a) => a.agentId));
  return agents.map((agent) => ({
    agentId: agent.agentId,
    name: agent.name,
    venue: agent.venue,
    enabled: agent.enabled,
    stopped: stopped.has(agent.agentId),
  }));
}

export const activeCount = (rows: readonly AgentRow[]) => rows.filter((row) => row.enabled && !row.stopped).length;

export type PnlTileFigures = { unrealizedUsd: number; roi?: number };

/** Unrealized P&L summed to the micro-dollar; ROI over the cost basis when that is above 0. */
export function pnlTileFigures(positions: readonly Position[]): PnlTileFigures {
  const unrealizedUsd = sumUsd(positions.map((p) => p.unrealizedPnlUsd));
  const costUsd = sumUsd(positions.map((p) => p.sharesHeld * p.avgEntryPriceUsd));
  return costUsd > 0 ? { unrealizedUsd, roi: unrealizedUsd / costUsd } : { unrealizedUsd };
}

export type FeedEntry = { kind: "run"; run: RunResult; at: number } | { kind: "judgment"; judgment: Judgment; at: number };

/**
 * Runs (reversed from the runtime's order, undated ones at the current time) before judgments, then a
 * stable sort newest first, so equal times keep that order.
 */
export function activityFeed(results: readonly RunResult[], judgments: readonly Judgment[], now: number): FeedEntry[] {
  const runs: FeedEntry[] = [...results].reverse().map((run) => ({ kind: "run", run, at: typeof run.at === "number" ? run.at : now }));
  const judged: FeedEntry[] = judgments.map((judgment) => ({ kind: "judgment", judgment, at: judgment.judgedAt }));
  return [...runs, ...judged].sort((a, b) => b.at - a.at);
}
