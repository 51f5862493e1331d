// Markets, positions, orders, judgments and run traces.

import { evidenceSourceId } from "../endpoints";
import { isPresent, refuse, roundCents, type HandlerTable, type MockContext, type Params } from "./context";
import {
  mockJudgments,
  mockMarkets,
  mockPositions,
  mockReceipts,
  mockTraceRuns,
  type MockPosition,
  type MockReceipt,
} from "./marketFixtures";
import { mockTopicDomains } from "./topicFixtures";

export type MockMarketsState = {
  markets: Array<Record<string, unknown>>;
  positions: MockPosition[];
  receipts: MockReceipt[];
  judgments: Array<Record<string, unknown>>;
  runs: Array<Record<string, any>>;
};

export function createMarketsState(now: number): MockMarketsState {
  return {
    markets: mockMarkets(now),
    positions: mockPositions(),
    receipts: mockReceipts(now),
    judgments: mockJudgments(now),
    runs: mockTraceRuns(now, evidenceSourceId),
  };
}

const receiptStates = ["submitted", "blocked", "rejected", "failed"] as const;

const guessRefusal =
  "shares/fraction require an explicit closeMode ('shares' or 'fraction') — refusing to guess: closeMode 'all' ignores them and would sell the WHOLE position";

function firstAgentId(ctx: MockContext): string {
  return ctx.state.agents.agents[0]?.agentId ?? "";
}

function finiteOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

function closePosition(ctx: MockContext, params: Params) {
  const mode = params.closeMode ?? "all";
  if (mode === "all" && (isPresent(params.shares) || isPresent(params.fraction))) refuse(guessRefusal);
  if (mode !== "all" && mode !== "shares" && mode !== "fraction") {
    refuse(`unknown closeMode ${JSON.stringify(mode)} — expected 'all', 'shares' or 'fraction'`);
  }
  const now = ctx.clock.now();
  const clientOrderId = `mock-close-${String(params.marketId)}`;
  const positions = ctx.state.markets.positions;
  const position = positions.find((p) => p.marketId === params.marketId && p.outcome === params.outcome);
  if (!position) {
    return {
      clientOrderId,
      agentId: firstAgentId(ctx),
      marketId: params.marketId,
      outcome: params.outcome,
      side: "SELL",
      sizeUsd: 0,
      priceUsd: 0,
      probability: 0,
      state: "blocked",
      gateReasons: [`no position found for ${String(params.marketId)} (${String(params.outcome)})`],
      snapshotAt: now,
      at: now,
    };
  }
  const held = position.sharesHeld;
  const wanted =
    mode === "shares" ? finiteOr(params.shares, 0) : mode === "fraction" ? held * finiteOr(params.fraction, 0) : held;
  // Never sell more than is held, nor a negative amount (which would grow the position).
  const sold = Math.min(held, Math.max(0, wanted));
  const remaining = roundCents(held - sold);
  if (remaining > 0) {
    position.sharesHeld = remaining;
    position.currentValueUsd = roundCents(remaining * position.currentPriceUsd);
  } else {
    positions.splice(positions.indexOf(position), 1);
  }
  return {
    clientOrderId,
    agentId: firstAgentId(ctx),
    marketId: position.marketId,
    outcome: position.outcome,
    side: "SELL",
    sizeUsd: roundCents(sold * position.currentPriceUsd),
    priceUsd: position.currentPriceUsd,
    probability: 0,
    state: "submitted",
    venueOrderId: `mock-venue-${now}`,
    snapshotAt: now,
    at: now,
  };
}

function flatten(ctx: MockContext, params: Params) {
  const agentId = params?.agentId;
  if (typeof agentId !== "string") refuse("positions.flatten requires { agentId: string } — there is no fleet-wide form");
  if (!ctx.state.agents.agents.some((a) => a.agentId === agentId)) refuse(`no such agent: ${agentId}`);
  ctx.state.agents.stopped.add(agentId);
  const closed = ctx.state.markets.positions.map((p) => ({
    marketId: p.marketId,
    outcome: p.outcome,
    shares: p.sharesHeld,
    filledShares: p.sharesHeld,
    clientOrderId: `mock-flatten-${p.marketId}`,
    state: "submitted",
  }));
  ctx.state.markets.positions = [];
  return { agentId, disarmed: true, killed: true, closed, failed: [], redeemed: [], skippedRedeemable: [] };
}

function pageOrders(ctx: MockContext, params: Params) {
  const agentId = params?.agentId;
  const state = params?.state;
  const limit = Math.max(0, finiteOr(params?.limit, 20));
  const offset = Math.max(0, finiteOr(params?.offset, 0));
  const rows = ctx.state.markets.receipts.filter((r) => !isPresent(agentId) || r.agentId === agentId);
  const counts: Record<string, number> = Object.fromEntries(receiptStates.map((s) => [s, 0]));
  for (const row of rows) counts[row.state] = (counts[row.state] ?? 0) + 1;
  const page = rows
    .filter((r) => !isPresent(state) || r.state === state)
    .sort((a, b) => b.at - a.at)
    .slice(offset, offset + limit);
  return { rows: page, total: rows.length, counts };
}

export function runSummary(run: Record<string, any>) {
  const summary: Record<string, unknown> = {
    runId: run.runId,
    agentId: run.agentId,
    startedAt: run.startedAt,
    toolCallCount: run.toolCalls.length,
    orderCount: run.orderEvents.length,
    judgmentCount: run.judgments.length,
  };
  for (const key of ["trigger", "outcome", "reason", "finishedAt", "usage"]) {
    if (isPresent(run[key])) summary[key] = run[key];
  }
  return summary;
}

export function marketHandlers(ctx: MockContext): HandlerTable {
  const state = () => ctx.state.markets;
  return {
    "markets.list": () => state().markets,
    // Only the domains the venue knows come back, in the order asked.
    "topics.domains": (params) =>
      (Array.isArray(params?.domains) ? (params.domains as unknown[]) : []).flatMap((slug) =>
        mockTopicDomains.filter((domain) => domain.slug === slug),
      ),
    "positions.list": () => state().positions,
    "position.close": (params) => closePosition(ctx, params),
    "positions.flatten": (params) => flatten(ctx, params),
    "orders.list": () => state().receipts,
    "orders.page": (params) => pageOrders(ctx, params),
    "judgments.list": () => state().judgments,
    "trace.listRuns": (params) => {
      const summaries = [...state().runs].sort((a, b) => b.startedAt - a.startedAt).map(runSummary);
      const limit = params?.limit;
      return typeof limit === "number" && limit >= 0 ? summaries.slice(0, limit) : summaries;
    },
    "trace.getRun": (params) => state().runs.find((r) => r.runId === params.runId) ?? null,
    "trace.forOrder": (params) => {
      const run = state().runs.find((r) =>
        (r.orderEvents as Array<{ clientOrderId?: string }>).some((e) => e.clientOrderId === params.clientOrderId),
      );
      return run ? runSummary(run) : null;
    },
  };
}
