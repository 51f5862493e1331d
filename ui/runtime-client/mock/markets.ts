// Markets, positions, orders, judgments and run traces.

import { evidenceSourceId } from "../endpoints";
import { isPresent, newestWindow, refuse, roundCents, type HandlerTable, type MockContext, type Params } from "./context";
import {
  mockJudgments,
  mockMarkets,
  mockPositions,
  mockReceipts,
  mockTraceRuns,
  type MockPosition,
  type MockReceipt,
} from "./marketFixtures";
import { thinBookMarketId } from "./portfolioFixtures";
import { mockTopicDomains } from "./topicFixtures";
import { mockWalletIndexOf } from "./venues";
import { recordOwnSale } from "./syntheticRun";

export type MockMarketsState = {
  markets: Array<Record<string, unknown>>;
  positions: MockPosition[];
  receipts: MockReceipt[];
  judgments: Array<Record<string, unknown>>;
  runs: Array<Record<string, any>>;
  /** The moment the venues' activity logs are stamped from: fixed, so one entry read twice is one entry. */
  venueLogAt: number;
};

export function createMarketsState(now: number): MockMarketsState {
  return {
    markets: mockMarkets(now),
    positions: mockPositions(),
    receipts: mockReceipts(now),
    judgments: mockJudgments(now),
    runs: mockTraceRuns(now, evidenceSourceId),
    venueLogAt: now,
  };
}

const receiptStates = ["submitted", "blocked", "rejected", "failed"] as const;

const guessRefusal =
  "shares/fraction require an explicit closeMode ('shares' or 'fraction') — refusing to guess: closeMode 'all' ignores them and would sell the WHOLE position";

function firstAgentId(ctx: MockContext): string {
  return ctx.state.agents.agents[0]?.agentId ?? "";
}

/** Rows of one agent when the params name one (an unknown agent is refused), else every row. */
export function ofAgent<T extends { agentId?: unknown }>(ctx: MockContext, rows: readonly T[], params: Params | null | undefined): T[] {
  const agentId = params?.agentId;
  if (!isPresent(agentId)) return [...rows];
  mockWalletIndexOf(ctx, { agentId });
  return rows.filter((row) => row.agentId === agentId);
}

/** Positions live on a wallet: an agent sees those of its wallet index; without an agent, all of them. */
export function positionsOf(ctx: MockContext, params: Params | null | undefined): MockPosition[] {
  const positions = ctx.state.markets.positions;
  if (!isPresent(params?.agentId) && !isPresent(params?.walletIndex)) return positions;
  const walletIndex = mockWalletIndexOf(ctx, params);
  return positions.filter((p) => p.walletIndex === walletIndex);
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
  const agentId = isPresent(params.agentId) ? String(params.agentId) : firstAgentId(ctx);
  const position = positionsOf(ctx, params).find((p) => p.marketId === params.marketId && p.outcome === params.outcome);
  if (!position) {
    return {
      clientOrderId,
      agentId,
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
  recordOwnSale(ctx, position, roundCents(sold * position.currentPriceUsd));
  return {
    clientOrderId,
    agentId,
    marketId: position.marketId,
    outcome: position.outcome,
    side: "SELL",
    sizeUsd: roundCents(sold * position.currentPriceUsd),
    priceUsd: position.currentPriceUsd,
    probability: 0,
    state: "submitted",
    // A market sell fills at once here; nothing sold reports no fill.
    ...(sold > 0 ? { filledShares: roundCents(sold), filledAvgPriceUsd: position.currentPriceUsd } : {}),
    venueOrderId: `mock-venue-${now}`,
    snapshotAt: now,
    at: now,
  };
}

function flatten(ctx: MockContext, params: Params) {
  const agentId = params?.agentId;
  if (typeof agentId !== "string") refuse("positions.flatten requires { agentId: string } — there is no fleet-wide form");
  const agent = ctx.state.agents.agents.find((a) => a.agentId === agentId);
  if (!agent) refuse(`no such agent: ${agentId}`);
  ctx.state.agents.stopped.add(agentId);
  // Only the positions on this agent's wallet: the other agents' holdings stay. A settled one is not
  // sold, and one without bids stays held.
  const onWallet = ctx.state.markets.positions.filter((p) => p.walletIndex === agent.walletIndex);
  const settled = onWallet.filter((p) => p.redeemable === true);
  const unsellable = onWallet.filter((p) => p.redeemable !== true && p.marketId === thinBookMarketId);
  const own = onWallet.filter((p) => !settled.includes(p) && !unsellable.includes(p));
  const closed = own.map((p) => ({
    marketId: p.marketId,
    outcome: p.outcome,
    shares: p.sharesHeld,
    filledShares: p.sharesHeld,
    clientOrderId: `mock-flatten-${p.marketId}`,
    state: "submitted",
  }));
  ctx.state.markets.positions = ctx.state.markets.positions.filter((p) => !own.includes(p));
  for (const p of own) recordOwnSale(ctx, p, roundCents(p.sharesHeld * p.currentPriceUsd));
  return {
    agentId,
    disarmed: true,
    killed: true,
    closed,
    failed: unsellable.map((p) => ({ marketId: p.marketId, outcome: p.outcome, error: "no bids on the book within the exit slippage" })),
    redeemed: [],
    skippedRedeemable: settled.map((p) => ({
      marketId: p.marketId,
      outcome: p.outcome,
      reason: agent.venue === "paper" ? "the paper exchange settles resolved markets itself" : "settled market: redeem it from the Portfolio tab",
    })),
  };
}

function pageOrders(ctx: MockContext, params: Params) {
  const agentId = params?.agentId;
  const state = params?.state;
  const limit = Math.max(0, finiteOr(params?.limit, 20));
  const offset = Math.max(0, finiteOr(params?.offset, 0));
  // The window narrows the total and the counts too; the state filter narrows only the rows.
  const rows = newestWindow(ofAgent(ctx, ctx.state.markets.receipts, isPresent(agentId) ? { agentId } : null), (r) => r.at, {
    since: params?.since,
    until: params?.until,
  });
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
    "positions.list": (params) => positionsOf(ctx, params),
    "position.close": (params) => closePosition(ctx, params),
    "positions.flatten": (params) => flatten(ctx, params),
    "orders.list": (params) => newestWindow(ofAgent(ctx, state().receipts, params), (r) => r.at, params),
    "orders.page": (params) => pageOrders(ctx, params),
    "judgments.list": (params) =>
      newestWindow(ofAgent(ctx, state().judgments, params), (j) => Number(j.judgedAt), params),
    "trace.listRuns": (params) => newestWindow(ofAgent(ctx, state().runs, params), (r) => r.startedAt, params).map(runSummary),
    "trace.getRun": (params) => state().runs.find((r) => r.runId === params.runId) ?? null,
    "trace.forOrder": (params) => {
      const run = state().runs.find((r) =>
        (r.orderEvents as Array<{ clientOrderId?: string }>).some((e) => e.clientOrderId === params.clientOrderId),
      );
      return run ? runSummary(run) : null;
    },
  };
}
