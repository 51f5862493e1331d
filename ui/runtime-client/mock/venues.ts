// The three venues (Polymarket, predict.fun, the paper exchange) and the profit-and-loss series.

import { dayMs, isPresent, newestWindow, refuse, roundCents, type HandlerTable, type MockContext, type Params } from "./context";
import { mockOpenOrders, mockVenueActivity } from "./venueFixtures";
import { unlimitedUsd, type MockAgent } from "./agents";
import { walletAddress } from "./addresses";
import { ofWalletsInUse } from "./orphans";
import { mockTxHash } from "./walletFixtures";
import { firstOwnSampleAt, ownPnlPoints } from "./syntheticRun";

export type MockVenuesState = {
  relayerKeys: Set<number>;
  redeemed: Set<number>;
  paperBaseUrl: string;
  paperTokens: Map<number, string>;
  predictfun: { network: string; baseUrl: string; hasApiKey: boolean };
  predictfunApproved: boolean;
  /** Wallets whose resolved predict.fun positions were redeemed. */
  predictfunRedeemed: number[];
  /** Wallet indexes whose fixture agents were all replaced: their fixed venue rows went with them. */
  clearedWallets?: number[];
};

const predictfunMainUrl = "https://api.predictfun.example";
const predictfunTestUrl = "https://api-testnet.predictfun.example";
/** Wallet indexes of the fixture world that no agent uses; a fresh install has none. */
const fixtureUnclaimedIndexes = [6];
/** A series longer than this keeps only its newest points. */
export const maxPnlPoints = 5000;

export function createVenuesState(): MockVenuesState {
  return {
    relayerKeys: new Set(),
    redeemed: new Set(),
    paperBaseUrl: "http://127.0.0.1:8787",
    paperTokens: new Map([[1, ""]]),
    predictfun: { network: "mainnet", baseUrl: predictfunMainUrl, hasApiKey: false },
    predictfunApproved: false,
    predictfunRedeemed: [],
  };
}

type PolymarketWallet = {
  owner: string;
  depositWallet: string;
  pusdBalance: string;
  enabled: boolean;
  credsPresent: boolean;
};

function paddedAddress(n: number): string {
  return `0x${String(n).padStart(40, "0")}`;
}

/** A wallet index's Polymarket wallet; a fresh install's hold nothing yet and have no venue keys. */
export function polymarketWalletFixture(ctx: MockContext, index: number): PolymarketWallet {
  if (!ctx.state.fixtures) {
    return { owner: walletAddress(ctx, index), depositWallet: walletAddress(ctx, index + 1_000_000), pusdBalance: "0.00", enabled: false, credsPresent: false };
  }
  if (index === 0) {
    return {
      owner: walletAddress(ctx, 0),
      depositWallet: "0x4B2f1c8E3a9D7b6C5e0F1a2B3c4D5e6F7a8B9c0D",
      pusdBalance: "148.25",
      enabled: true,
      credsPresent: true,
    };
  }
  if (index === 6) {
    return {
      owner: "0x6A1b2C3d4E5f60718293a4B5c6D7e8F901a2B3c4",
      depositWallet: "0x6F0e1D2c3B4a59687766554433221100FfEeDdCc",
      pusdBalance: "3.10",
      enabled: false,
      credsPresent: true,
    };
  }
  return {
    owner: walletAddress(ctx, index),
    depositWallet: paddedAddress(index + 1),
    pusdBalance: "0.00",
    enabled: false,
    credsPresent: false,
  };
}

/** The wallet index a venue call addresses: an explicit index, else the agent's, else wallet 0. */
export function mockWalletIndexOf(ctx: MockContext, params: Params | null | undefined): number {
  if (isPresent(params?.walletIndex)) return Number(params!.walletIndex);
  if (isPresent(params?.agentId)) {
    const agent = ctx.state.agents.agents.find((a) => a.agentId === params!.agentId);
    if (!agent) refuse(`unknown agent ${JSON.stringify(params!.agentId)}`);
    return agent.walletIndex;
  }
  return 0;
}

/** The wallet whose venue log a call reads: the agent's or the given index; all wallets without either. */
function activityWalletIndex(ctx: MockContext, params: Params | null | undefined): number | undefined {
  return isPresent(params?.agentId) || isPresent(params?.walletIndex) ? mockWalletIndexOf(ctx, params) : undefined;
}

/** Fixed rows without those of wallets whose agents were replaced. */
function notCleared<T extends { walletIndex?: number }>(ctx: MockContext, rows: T[]): T[] {
  const cleared = ctx.state.venues.clearedWallets ?? [];
  return rows.filter((row) => row.walletIndex === undefined || !cleared.includes(row.walletIndex));
}

function walletRows(ctx: MockContext, agents: MockAgent[]) {
  const unclaimed = ctx.state.fixtures ? fixtureUnclaimedIndexes : [];
  const indexes = new Set([...agents.map((a) => a.walletIndex), ...unclaimed]);
  return [...indexes]
    .sort((a, b) => a - b)
    .map((walletIndex) => {
      const onIndex = agents.filter((a) => a.walletIndex === walletIndex);
      return { walletIndex, onIndex, agentIds: onIndex.map((a) => a.agentId), orphaned: onIndex.length === 0 };
    });
}

/** The sum of the agents' exposure limits; one unlimited agent makes the whole unlimited, never a figure. */
function exposureCeiling(agents: MockAgent[]): number {
  if (agents.some((a) => a.autoLimits.maxTotalExposureUsd >= unlimitedUsd)) return unlimitedUsd;
  return agents.reduce((sum, a) => sum + a.autoLimits.maxTotalExposureUsd, 0);
}

const redeemableEntries = [
  { marketId: "0xmkt-settled-1", outcome: "Yes", sharesHeld: 20, valueUsd: 20 },
  { marketId: "0xmkt-settled-2", outcome: "No", sharesHeld: 4.5, valueUsd: 4.5 },
];

const polymarketLocked = "wallet is locked — unlock first";

/** Venue reads sign with the wallet's keys: refused, with the venue's own text, while it is locked. */
function requireUnlocked(ctx: MockContext, message: string): Record<string, never> {
  const wallet = ctx.state.wallet;
  if (!wallet.hasWallet || !wallet.unlocked) refuse(message);
  return {};
}

// The predict.fun wallet's holdings as the venue lists them: a won and a lost resolved market, one open.
const predictfunPositions = [
  {
    marketId: "pf-cup-final",
    conditionId: "0xpf-cup-final",
    outcome: "Yes",
    sharesHeld: 8,
    redeemable: true,
    tokenId: "81021",
    valueUsd: 8,
    question: "Does the favourite win the cup final?",
  },
  {
    marketId: "pf-title-race",
    conditionId: "0xpf-title-race",
    outcome: "No",
    sharesHeld: 12.5,
    redeemable: true,
    tokenId: "81032",
    valueUsd: 0,
    question: "Does the leader win the title race?",
  },
  {
    marketId: "pf-derby-winner",
    conditionId: "0xpf-derby-winner",
    outcome: "Yes",
    sharesHeld: 10,
    redeemable: false,
    tokenId: "81011",
    valueUsd: 5,
    question: "Does the home side win the derby?",
  },
];

/**
 * What the venue says of each order id: still resting (an open order, partly filled) or filled. Only
 * Polymarket has an order-status read.
 */
function orderStatuses(ctx: MockContext, params: Params) {
  const agent = isPresent(params?.agentId) ? ctx.state.agents.agents.find((a) => a.agentId === params.agentId) : undefined;
  if (isPresent(params?.agentId) && !agent) refuse(`unknown agent ${JSON.stringify(params.agentId)}`);
  if (agent && agent.venue !== "polymarket") refuse(`${agent.venue}: no venue order-status read`);
  const walletIndex = agent?.walletIndex ?? 0;
  const open = (ctx.state.fixtures ? mockOpenOrders(ctx.clock.now()) : []).filter((o) => o.walletIndex === walletIndex);
  const ids = Array.isArray(params?.venueOrderIds) ? (params.venueOrderIds as unknown[]) : [];
  return ids.flatMap((orderId) => {
    const receipt = ctx.state.markets.receipts.find((r) => r.venueOrderId === orderId);
    if (!receipt) return [];
    const sharesTotal = roundCents(receipt.sizeUsd / receipt.priceUsd);
    const resting = open.find((o) => o.orderId === orderId);
    if (resting) return [{ orderId, state: "resting", sharesFilled: roundCents(sharesTotal - resting.shares), sharesTotal }];
    // An order that no longer rests filled: as far as its receipt says, else in full.
    return [{ orderId, state: "filled", sharesFilled: receipt.filledShares ?? sharesTotal, sharesTotal }];
  });
}

function approvalSteps(satisfied: boolean) {
  return [
    {
      id: "erc20:CTF_EXCHANGE",
      label: "Allow the exchange to spend USDT",
      description: "Lets the predict.fun exchange contract move the stablecoin used to buy shares.",
      satisfied,
    },
    {
      id: "erc1155:CTF_EXCHANGE",
      label: "Allow the exchange to move outcome shares",
      description: "Lets the predict.fun exchange contract transfer your outcome shares when you sell.",
      satisfied,
    },
  ];
}

function paperIndexes(ctx: MockContext): number[] {
  const paperAgents = ctx.state.agents.agents.filter((a) => a.venue === "paper");
  const indexes = new Set([...ctx.state.venues.paperTokens.keys(), ...paperAgents.map((a) => a.walletIndex)]);
  return [...indexes].sort((a, b) => a - b);
}

function hasPaperToken(ctx: MockContext, index: number): boolean {
  return (ctx.state.venues.paperTokens.get(index) ?? "") !== "";
}

function paperConfig(ctx: MockContext) {
  return {
    baseUrl: ctx.state.venues.paperBaseUrl,
    wallets: paperIndexes(ctx).map((walletIndex) => ({ walletIndex, hasToken: hasPaperToken(ctx, walletIndex) })),
  };
}

function predictfunConfig(ctx: MockContext) {
  const { network, baseUrl, hasApiKey } = ctx.state.venues.predictfun;
  return { network, baseUrl, hasApiKey };
}

/** A smooth synthetic curve: money in grows steadily, open value swings around the open cost. */
function pnlPoint(t: number, walletIndex: number | undefined) {
  // Each wallet has its own curve; the fleet's (no agent) is the largest.
  const scale = walletIndex === undefined ? 1 : 0.3 + 0.15 * (walletIndex % 4);
  const days = t / dayMs + (walletIndex ?? 0) * 5;
  const openCostUsd = roundCents(scale * (60 + 15 * Math.sin(days / 9)));
  return {
    t,
    cashFlowUsd: roundCents(scale * (-40 + 25 * Math.sin(days / 20) + 6 * Math.sin(days / 4))),
    openValueUsd: roundCents(openCostUsd * (1 + 0.08 * Math.sin(days / 3))),
    openCostUsd,
  };
}

function pnlSeries(ctx: MockContext, params: Params) {
  const bucketMs = params.bucketMs;
  // Without a positive bucket the walk below would never end.
  if (typeof bucketMs !== "number" || !Number.isFinite(bucketMs) || bucketMs <= 0) {
    refuse("pnl.series needs a positive bucketMs");
  }
  const now = ctx.clock.now();
  const sinceMs = finiteNumber(params.sinceMs, now - 30 * dayMs);
  const holeStart = now - 3 * dayMs;
  const holeEnd = holeStart + 12 * 60 * 60 * 1000;
  // A 40-minute hole in the last day, from 5 past an hour: two 15-minute samples go missing (a gap),
  // no hourly one does.
  const hourMs = 60 * 60 * 1000;
  const shortHoleStart = Math.floor((now - 9 * hourMs) / hourMs) * hourMs + 5 * 60 * 1000;
  const shortHoleEnd = shortHoleStart + 40 * 60 * 1000;
  const newest = Math.floor(now / bucketMs) * bucketMs;
  let first = Math.ceil(sinceMs / bucketMs) * bucketMs;
  first = Math.max(first, newest - (maxPnlPoints - 1) * bucketMs);
  const agentId = params.agentId;
  const agents = ctx.state.agents.agents;
  const agent = isPresent(agentId) ? agents.find((a) => a.agentId === agentId) : undefined;
  if (isPresent(agentId) && !agent) refuse(`unknown agent ${JSON.stringify(agentId)}`);
  const sharedWith = agent
    ? agents.filter((a) => a.walletIndex === agent.walletIndex && a.agentId !== agent.agentId).map((a) => a.agentId)
    : [];
  // The user's own agents' samples, once their runs have made some, are the series.
  const own = ownPnlPoints(ctx, agent?.agentId, Math.max(sinceMs, newest - (maxPnlPoints - 1) * bucketMs), bucketMs);
  if (own) {
    return { points: own, bucketMs, firstSampleAt: firstOwnSampleAt(ctx, agent?.agentId), sharedWith, uncoveredWallets: [], partialBuckets: 0 };
  }
  // The paper agent only started recording two days ago; a fresh install has recorded nothing.
  const firstSampleAt = !ctx.state.fixtures ? null : agent?.venue === "paper" ? now - 2 * dayMs : now - 40 * dayMs;
  const points = [];
  // Counted steps, not `t += bucketMs`: a bucket far below the clock's precision would leave `t` unchanged.
  for (let i = 0; i < maxPnlPoints; i += 1) {
    const t = first + i * bucketMs;
    if (t > now) break;
    if (firstSampleAt === null) break;
    if (t < firstSampleAt || (t >= holeStart && t < holeEnd) || (t >= shortHoleStart && t < shortHoleEnd)) continue;
    points.push(pnlPoint(t, agent?.walletIndex));
  }
  return {
    points,
    bucketMs,
    firstSampleAt,
    sharedWith,
    // The predict.fun agent's wallet has no readable activity: left out of the fleet's curve, and its own
    // chart can only explain why.
    uncoveredWallets: !agent || agent.venue === "predictfun" ? uncoveredPredictFun(agents) : [],
    partialBuckets: 2,
  };
}

function uncoveredPredictFun(agents: readonly { venue: string; walletIndex: number }[]) {
  const wallets = [...new Set(agents.filter((a) => a.venue === "predictfun").map((a) => a.walletIndex))].sort((a, b) => a - b);
  return wallets.map((walletIndex) => ({ walletIndex, venues: ["predictfun"], reason: "no-activity-read" }));
}

function finiteNumber(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

export function venueHandlers(ctx: MockContext): HandlerTable {
  const venues = () => ctx.state.venues;
  const agents = () => ctx.state.agents.agents;
  return {
    "venue.activity": (params) => {
      const walletIndex = activityWalletIndex(ctx, params);
      const cleared = walletIndex !== undefined && (venues().clearedWallets ?? []).includes(walletIndex);
      const rows = ctx.state.fixtures && !cleared ? mockVenueActivity(ctx.state.markets.venueLogAt, walletIndex) : [];
      return newestWindow(rows, (r) => r.at, params);
    },
    "venue.openOrders": (params) => {
      const walletIndex = activityWalletIndex(ctx, params);
      return notCleared(ctx, ofWalletsInUse(ctx, ctx.state.fixtures ? mockOpenOrders(ctx.clock.now()) : []))
        .filter((o) => walletIndex === undefined || o.walletIndex === walletIndex)
        .map(({ walletIndex: _w, ...order }) => order);
    },
    "venue.orderStatuses": (params) => orderStatuses(ctx, params),
    "pnl.series": (params) => pnlSeries(ctx, params),
    "venue.wallets": () => {
      const visible = agents().filter((a) => a.hidden !== true);
      const venuesInUse = [...new Set(visible.map((a) => a.venue))].sort();
      return {
        wallets: walletRows(ctx, visible).map(({ walletIndex, onIndex, agentIds, orphaned }) => ({
          walletIndex,
          agentIds,
          orphaned,
          venues: orphaned ? venuesInUse : [...new Set(onIndex.map((a) => a.venue))].sort(),
        })),
        aggregateExposureCeilingUsd: exposureCeiling(agents()),
      };
    },
    "polymarket.wallets": () => ({
      // Deposit wallets are Polymarket's: only indexes with a Polymarket agent (or none at all) have one.
      wallets: walletRows(ctx, agents())
        .filter(({ onIndex, orphaned }) => orphaned || onIndex.some((a) => a.venue === "polymarket"))
        .map(({ walletIndex, agentIds, orphaned }) => ({
          walletIndex,
          agentIds,
          orphaned,
          locked: false,
          ...polymarketWalletFixture(ctx, walletIndex),
        })),
      aggregateExposureCeilingUsd: exposureCeiling(agents()),
    }),
    "polymarket.account": (params) => {
      const walletIndex = mockWalletIndexOf(ctx, params);
      requireUnlocked(ctx, polymarketLocked);
      return {
        ...polymarketWalletFixture(ctx, walletIndex),
        relayerKeyPresent: venues().relayerKeys.has(walletIndex),
        walletIndex,
        agentIds: agents()
          .filter((a) => a.walletIndex === walletIndex)
          .map((a) => a.agentId),
      };
    },
    "polymarket.depositInfo": (params) => ({
      ...requireUnlocked(ctx, polymarketLocked),
      addresses: { evm: polymarketWalletFixture(ctx, mockWalletIndexOf(ctx, params)).depositWallet },
      minimums: [
        { chainName: "Ethereum", symbol: "USDC", minCheckoutUsd: 10 },
        { chainName: "Polygon", symbol: "USDC", minCheckoutUsd: 2 },
        { chainName: "BNB Smart Chain", symbol: "USDT", minCheckoutUsd: 3 },
      ],
    }),
    "polymarket.depositStatus": (params) => ({
      pusdBalance: polymarketWalletFixture(ctx, mockWalletIndexOf(ctx, params)).pusdBalance,
    }),
    "polymarket.setup": () => ({ ok: true }),
    "polymarket.probe": () => ({ placed: true, canceled: true, venueOrderId: "0xvenue-probe-1" }),
    "polymarket.redeemableSummary": (params) => {
      const walletIndex = mockWalletIndexOf(ctx, params);
      requireUnlocked(ctx, polymarketLocked);
      const fixed = ctx.state.fixtures && walletIndex === 0;
      const open = fixed && !venues().redeemed.has(0);
      return {
        entries: open ? redeemableEntries : [],
        totalUsd: open ? 24.5 : 0,
        skippedNegRisk:
          fixed
            ? [{ marketId: "0xmkt-election-winner", outcome: "Brennan", reason: "neg-risk market: redeem on the venue" }]
            : [],
        relayerKeyPresent: venues().relayerKeys.has(walletIndex),
      };
    },
    "polymarket.redeem": (params) => {
      const walletIndex = mockWalletIndexOf(ctx, params);
      if (!venues().relayerKeys.has(walletIndex)) return { ok: false, error: "no relayer key configured" };
      const had = ctx.state.fixtures && walletIndex === 0 && !venues().redeemed.has(walletIndex);
      venues().redeemed.add(walletIndex);
      return { ok: true, redeemed: had ? redeemableEntries : [] };
    },
    "polymarket.setRelayerKey": (params) => {
      const walletIndex = isPresent(params.walletIndex) ? Number(params.walletIndex) : 0;
      const present = typeof params.key === "string" && params.key !== "";
      if (present) venues().relayerKeys.add(walletIndex);
      else venues().relayerKeys.delete(walletIndex);
      return { present };
    },
    "config.getPolymarket": () => ({
      hostsMode: "auto",
      proxyBase: "https://venue-proxy.halvorn.example",
      route: "direct",
      gammaUrl: "https://gamma-api.polymarket.example",
    }),
    "config.getPredictfun": () => predictfunConfig(ctx),
    "config.setPredictfun": (params) => {
      const config = venues().predictfun;
      if (isPresent(params.network)) config.network = String(params.network);
      if (isPresent(params.apiKey)) config.hasApiKey = String(params.apiKey) !== "";
      // A non-empty `baseUrl` is the override in force; an empty one (or a network change without one)
      // returns to the network's own URL, and a key-only call leaves the URL alone.
      const override = isPresent(params.baseUrl) ? String(params.baseUrl).trim() : "";
      if (override !== "") config.baseUrl = override;
      else if (isPresent(params.baseUrl) || isPresent(params.network))
        config.baseUrl = config.network === "testnet" ? predictfunTestUrl : predictfunMainUrl;
      return predictfunConfig(ctx);
    },
    "predictfun.status": () => ({
      ...predictfunConfig(ctx),
      wallets: agents()
        .filter((a) => a.venue === "predictfun")
        .map((a) => ({ walletIndex: a.walletIndex, agentIds: [a.agentId], address: walletAddress(ctx, a.walletIndex) })),
    }),
    "predictfun.account": (params) => ({
      ...requireUnlocked(ctx, "wallet is locked"),
      walletIndex: mockWalletIndexOf(ctx, params),
      address: walletAddress(ctx, mockWalletIndexOf(ctx, params)),
      availableUsd: ctx.state.fixtures ? 25 : 0,
      capturedAt: ctx.clock.now(),
    }),
    "predictfun.approvals": (params) => ({
      walletIndex: mockWalletIndexOf(ctx, params),
      steps: approvalSteps(venues().predictfunApproved),
    }),
    "predictfun.approve": (params) => {
      const walletIndex = mockWalletIndexOf(ctx, params);
      const before = venues().predictfunApproved;
      venues().predictfunApproved = true;
      return {
        walletIndex,
        success: true,
        steps: approvalSteps(before).map(({ id, label, satisfied }) => ({
          id,
          label,
          status: satisfied ? "skipped" : "confirmed",
        })),
      };
    },
    "predictfun.positions": (params) => {
      const walletIndex = mockWalletIndexOf(ctx, params);
      const redeemed = venues().predictfunRedeemed.includes(walletIndex);
      const held = ctx.state.fixtures ? predictfunPositions : [];
      return { walletIndex, positions: held.filter((p) => !(redeemed && p.redeemable)) };
    },
    "predictfun.redeem": (params) => {
      const walletIndex = mockWalletIndexOf(ctx, params);
      const held = ctx.state.fixtures ? predictfunPositions : [];
      const resolved = venues().predictfunRedeemed.includes(walletIndex) ? [] : held.filter((p) => p.redeemable);
      if (!venues().predictfunRedeemed.includes(walletIndex)) venues().predictfunRedeemed.push(walletIndex);
      return {
        walletIndex,
        results: resolved.map((p) => ({ conditionId: p.conditionId, outcome: p.outcome, ok: true, transactionHash: mockTxHash })),
      };
    },
    "config.getPaper": () => paperConfig(ctx),
    "config.setPaper": (params) => {
      if (isPresent(params.baseUrl)) venues().paperBaseUrl = String(params.baseUrl);
      const tokens = params.tokens;
      if (tokens && typeof tokens === "object") {
        for (const [index, token] of Object.entries(tokens)) venues().paperTokens.set(Number(index), String(token ?? ""));
      }
      return paperConfig(ctx);
    },
    "paper.status": () => ({
      venue: "paper",
      baseUrl: venues().paperBaseUrl,
      wallets: paperIndexes(ctx).map((walletIndex) => ({
        walletIndex,
        agentIds: agents()
          .filter((a) => a.venue === "paper" && a.walletIndex === walletIndex)
          .map((a) => a.agentId),
        hasToken: hasPaperToken(ctx, walletIndex),
      })),
    }),
    "paper.register": (params) => {
      const walletIndex = mockWalletIndexOf(ctx, params);
      const registered = !hasPaperToken(ctx, walletIndex);
      if (registered) venues().paperTokens.set(walletIndex, `mock-paper-token-${walletIndex}`);
      return { walletIndex, registered, hasToken: true };
    },
    "paper.account": (params) => {
      const walletIndex =
        isPresent(params?.walletIndex) || isPresent(params?.agentId) ? mockWalletIndexOf(ctx, params) : 1;
      return {
        walletIndex,
        cashAvailableUsd: "842.17",
        cashTotalUsd: "1000.00",
        status: "active",
        userId: "mock-paper-user-1",
      };
    },
  };
}
