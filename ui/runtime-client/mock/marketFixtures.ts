// Fixed data of the mock's markets area: markets, positions, order receipts, judgments and run traces.
// Times are relative to the moment the mock state is made.

import type { OrderReceipt, Position } from "../types";
import { emptyTrace, workspaceTraceRuns } from "./workspaceTraceFixtures";
import { paperHoldings, paperPortfolioReceipts, restingMacroReceipts, venueReportedPosition } from "./portfolioFixtures";

/** A position on one wallet index: every agent on that wallet sees it. */
export type MockPosition = Position & { walletIndex: number; realizedPnlUsd?: number; [field: string]: unknown };

export type MockReceipt = OrderReceipt & { agentId: string; [field: string]: unknown };

const minute = 60_000;
const hour = 60 * minute;

function outcomes(yes: number, tokenBase: string) {
  return [
    { name: "Yes", price: yes, tokenId: `${tokenBase}1` },
    { name: "No", price: Math.round((1 - yes) * 100) / 100, tokenId: `${tokenBase}2` },
  ];
}

export function mockMarkets(now: number): Array<Record<string, unknown>> {
  const end = (days: number) => new Date(now + days * 24 * hour).toISOString();
  const markets: Array<Record<string, unknown>> = [
    {
      marketId: "0xmkt-fed-june",
      conditionId: "0xmkt-fed-june",
      question: "Will the Fed cut rates in June?",
      slug: "fed-cut-june",
      eventTitle: "Fed decision in June",
      outcomes: outcomes(0.41, "7101"),
      volumeUsd: 1_820_000,
      liquidityUsd: 96_000,
      endDate: end(40),
      negRisk: false,
    },
    {
      marketId: "0xmkt-btc-150k",
      conditionId: "0xmkt-btc-150k",
      question: "Will Bitcoin trade above $150k this year?",
      slug: "btc-150k-this-year",
      eventTitle: "Bitcoin price targets",
      outcomes: outcomes(0.22, "7102"),
      volumeUsd: 4_100_000,
      liquidityUsd: 210_000,
      endDate: end(120),
      negRisk: false,
    },
    {
      marketId: "0xmkt-election-winner",
      conditionId: "0xmkt-election-winner",
      question: "Who wins the mayoral election?",
      slug: "mayoral-election-winner",
      eventTitle: "Mayoral election",
      outcomes: [
        { name: "Alvarez", price: 0.46, tokenId: "71031" },
        { name: "Brennan", price: 0.38, tokenId: "71032" },
        { name: "Other", price: 0.16, tokenId: "71033" },
      ],
      volumeUsd: 640_000,
      liquidityUsd: 41_000,
      endDate: end(25),
      negRisk: true,
    },
    {
      marketId: "0xmkt-top-scorer",
      conditionId: "0xmkt-top-scorer",
      question: "Who finishes as the league's top scorer?",
      slug: "league-top-scorer",
      eventTitle: "League awards",
      outcomes: [
        { name: "Player A", price: 0.31, tokenId: "71041" },
        { name: "Player B", price: 0.27, tokenId: "71042" },
        { name: "Player C", price: 0.18, tokenId: "71043" },
        { name: "Field", price: 0.24, tokenId: "71044" },
      ],
      volumeUsd: 310_000,
      liquidityUsd: 22_000,
      endDate: end(60),
      negRisk: true,
    },
    {
      marketId: "0xmkt-eth-etf",
      conditionId: "0xmkt-eth-etf",
      question: "Will spot ETH ETF inflows top $1bn this month?",
      slug: "eth-etf-inflows-1bn",
      eventTitle: "Crypto fund flows",
      outcomes: outcomes(0.57, "7105"),
      volumeUsd: 220_000,
      liquidityUsd: 15_500,
      endDate: end(18),
      negRisk: false,
    },
    {
      marketId: "0xmkt-cpi-above",
      question: "Will monthly CPI print above 0.3%?",
      slug: "cpi-above-0-3",
      eventTitle: "Inflation report",
      outcomes: outcomes(0.35, "7106"),
      volumeUsd: 98_000,
      liquidityUsd: 8_200,
      endDate: end(9),
      negRisk: false,
    },
    {
      marketId: "pf-derby-winner",
      question: "Does the home side win the derby?",
      slug: "derby-home-win",
      eventTitle: "City derby",
      outcomes: outcomes(0.48, "8101"),
      volume24hUsd: 12_400,
      volumeTotalUsd: 86_000,
      endDate: end(5),
      negRisk: false,
      venue: "predictfun",
    },
  ];
  return markets.map((m) => ({ venue: "polymarket", ...m }));
}

// More holdings across the wallets: [wallet, market, token, outcome, shares, entry, current, question, event].
export type HoldingRow = [number, string, string, string, number, number, number, string, string];
const morePositions: HoldingRow[] = [
  [0, "0xmkt-cpi-above", "71061", "No", 8, 0.62, 0.65, "Will monthly CPI print above 0.3%?", "Inflation report"],
  [0, "0xmkt-eth-etf", "71051", "Yes", 12.5, 0.55, 0.57, "Will spot ETH ETF inflows top $1bn this month?", "Crypto fund flows"],
  [0, "0xmkt-gdp-q2", "71071", "Yes", 30, 0.31, 0.27, "Will Q2 GDP growth beat 2%?", "GDP release"],
  [0, "0xmkt-oil-90", "71081", "No", 14, 0.7, 0.74, "Will oil close above $90 this quarter?", "Oil prices"],
  [1, "0xmkt-fed-june", "71011", "Yes", 40, 0.36, 0.41, "Will the Fed cut rates in June?", "Fed decision in June"],
  [1, "0xmkt-eth-etf", "71052", "No", 22, 0.41, 0.43, "Will spot ETH ETF inflows top $1bn this month?", "Crypto fund flows"],
  [1, "0xmkt-top-scorer", "71041", "Player A", 18, 0.28, 0.31, "Who finishes as the league's top scorer?", "League awards"],
  [1, "0xmkt-cpi-above", "71061", "No", 9.5, 0.6, 0.65, "Will monthly CPI print above 0.3%?", "Inflation report"],
  [2, "pf-cup-final", "81021", "Yes", 8, 0.61, 1, "Does the favourite win the cup final?", "Cup final"],
  [3, "0xmkt-election-winner", "71032", "Brennan", 20, 0.33, 0.38, "Who wins the mayoral election?", "Mayoral election"],
  [3, "0xmkt-senate-seat", "71091", "Yes", 15, 0.52, 0.49, "Does the incumbent keep the senate seat?", "Senate race"],
  [3, "0xmkt-turnout-60", "71101", "No", 11, 0.44, 0.47, "Will turnout exceed 60%?", "Mayoral election"],
  [3, "0xmkt-debate-mention", "71111", "Yes", 6, 0.18, 0.22, "Will housing be mentioned in the first debate?", "Election debates"],
  [4, "0xmkt-btc-150k", "71021", "Yes", 50, 0.2, 0.22, "Will Bitcoin trade above $150k this year?", "Bitcoin price targets"],
  [4, "0xmkt-oil-90", "71082", "Yes", 25, 0.27, 0.26, "Will oil close above $90 this quarter?", "Oil prices"],
  [4, "0xmkt-gdp-q2", "71072", "No", 16, 0.66, 0.73, "Will Q2 GDP growth beat 2%?", "GDP release"],
  [4, "0xmkt-election-winner", "71033", "Other", 30, 0.14, 0.16, "Who wins the mayoral election?", "Mayoral election"],
  [4, "0xmkt-index-friday", "71121", "Yes", 12, 0.5, 1, "Will the index close higher on Friday?", "Weekly index"],
];

function extraPositions(rows: readonly HoldingRow[]): MockPosition[] {
  return rows.map(([walletIndex, marketId, tokenId, outcome, sharesHeld, entry, current, question, eventTitle]) => {
    const currentValueUsd = Math.round(sharesHeld * current * 100) / 100;
    return {
      walletIndex,
      marketId,
      tokenId,
      outcome,
      sharesHeld,
      avgEntryPriceUsd: entry,
      currentPriceUsd: current,
      currentValueUsd,
      unrealizedPnlUsd: Math.round((currentValueUsd - sharesHeld * entry) * 100) / 100,
      question,
      eventTitle,
      // A price of 1 means the market has settled in this outcome's favour.
      ...(current === 1 ? { redeemable: true } : {}),
    };
  });
}

export function mockPositions(): MockPosition[] {
  return [...basePositions(), ...extraPositions(morePositions), venueReportedPosition(), ...extraPositions(paperHoldings)];
}

function basePositions(): MockPosition[] {
  return [
    {
      walletIndex: 0,
      marketId: "0xmkt-fed-june",
      tokenId: "71011",
      outcome: "Yes",
      sharesHeld: 16.1,
      avgEntryPriceUsd: 0.38,
      currentPriceUsd: 0.41,
      currentValueUsd: 6.6,
      unrealizedPnlUsd: 0.48,
      question: "Will the Fed cut rates in June?",
      slug: "fed-cut-june",
      eventTitle: "Fed decision in June",
    },
    {
      walletIndex: 1,
      marketId: "0xmkt-btc-150k",
      tokenId: "71022",
      outcome: "No",
      sharesHeld: 25,
      avgEntryPriceUsd: 0.74,
      currentPriceUsd: 0.78,
      currentValueUsd: 19.5,
      unrealizedPnlUsd: 1,
      realizedPnlUsd: 3.2,
      question: "Will Bitcoin trade above $150k this year?",
      slug: "btc-150k-this-year",
      eventTitle: "Bitcoin price targets",
    },
    {
      walletIndex: 0,
      marketId: "0xmkt-election-winner",
      tokenId: "71031",
      outcome: "Alvarez",
      sharesHeld: 10,
      avgEntryPriceUsd: 0.5,
      currentPriceUsd: 0.46,
      currentValueUsd: 4.6,
      unrealizedPnlUsd: -0.4,
      question: "Who wins the mayoral election?",
      slug: "mayoral-election-winner",
      eventTitle: "Mayoral election",
    },
    {
      walletIndex: 2,
      marketId: "pf-derby-winner",
      tokenId: "81011",
      outcome: "Yes",
      sharesHeld: 10,
      avgEntryPriceUsd: 0.48,
      currentPriceUsd: 0.5,
      currentValueUsd: 5,
      unrealizedPnlUsd: 0.2,
      question: "Does the home side win the derby?",
      eventTitle: "City derby",
    },
  ];
}

export function mockReceipts(now: number): MockReceipt[] {
  return [...baseReceipts(now), ...extraReceipts(now), ...restingMacroReceipts(now), ...paperPortfolioReceipts(now)];
}

function extraReceipts(now: number): MockReceipt[] {
  const receipt = (
    n: number,
    agentId: string,
    hoursAgo: number,
    state: MockReceipt["state"],
    marketId: string,
    question: string,
    outcome: string,
    sizeUsd: number,
    priceUsd: number,
    more: Partial<MockReceipt> = {},
  ): MockReceipt => ({
    clientOrderId: `mock-order-${n}`,
    agentId,
    at: now - hoursAgo * hour,
    snapshotAt: now - hoursAgo * hour - minute,
    state,
    side: "BUY",
    marketId,
    question,
    outcome,
    sizeUsd,
    priceUsd,
    probability: Math.min(0.95, priceUsd + 0.08),
    ...more,
  });
  const senate = "Does the incumbent keep the senate seat?";
  const mayor = "Who wins the mayoral election?";
  const btc = "Will Bitcoin trade above $150k this year?";
  const oil = "Will oil close above $90 this quarter?";
  return [
    receipt(6, "agent-election", 6, "submitted", "0xmkt-senate-seat", senate, "Yes", 7.8, 0.52, {
      venue: "polymarket",
      venueOrderId: "0xvenue-order-6",
      runId: "mock-run-5",
      sizing: "small",
      rationale: "Incumbent leads every recent poll by more than five points.",
    }),
    receipt(7, "agent-election", 7, "submitted", "0xmkt-election-winner", mayor, "Brennan", 6.6, 0.33, {
      venue: "polymarket",
      venueOrderId: "0xvenue-order-7",
    }),
    receipt(8, "agent-election", 20, "blocked", "0xmkt-turnout-60", "Will turnout exceed 60%?", "Yes", 5, 0.53, {
      gateReasons: ["daily order cap of 5 reached"],
    }),
    receipt(9, "agent-momentum", 2, "submitted", "0xmkt-btc-150k", btc, "Yes", 10, 0.2, {
      venue: "paper",
      venueOrderId: "paper-order-9",
      orderType: "FAK",
      filledShares: 50,
      filledAvgPriceUsd: 0.2,
    }),
    receipt(10, "agent-momentum", 9, "submitted", "0xmkt-oil-90", oil, "Yes", 6.75, 0.27, {
      venue: "paper",
      venueOrderId: "paper-order-10",
      orderType: "FAK",
      filledShares: 25,
      filledAvgPriceUsd: 0.27,
    }),
    receipt(11, "agent-momentum", 30, "failed", "0xmkt-gdp-q2", "Will Q2 GDP growth beat 2%?", "No", 8, 0.66, {
      error: "out of credit: the model call was refused",
    }),
    receipt(12, "agent-paper", 12, "submitted", "0xmkt-top-scorer", "Who finishes as the league's top scorer?", "Player A", 5.04, 0.28, {
      venue: "paper",
      venueOrderId: "paper-order-12",
      orderType: "FAK",
      filledShares: 18,
      filledAvgPriceUsd: 0.28,
    }),
    receipt(13, "agent-sports", 40, "rejected", "pf-cup-final", "Does the favourite win the cup final?", "Yes", 4.88, 0.61, {
      venue: "predictfun",
      gatewayCode: "MARKET_CLOSED",
      error: "the market no longer takes orders",
    }),
  ];
}

function baseReceipts(now: number): MockReceipt[] {
  return [
    {
      clientOrderId: "mock-order-1",
      agentId: "agent-macro",
      at: now - 3 * hour,
      snapshotAt: now - 3 * hour - minute,
      state: "submitted",
      side: "BUY",
      marketId: "0xmkt-fed-june",
      question: "Will the Fed cut rates in June?",
      eventTitle: "Fed decision in June",
      outcome: "Yes",
      sizeUsd: 6.12,
      priceUsd: 0.38,
      probability: 0.52,
      sizing: "small",
      venue: "polymarket",
      venueOrderId: "0xvenue-order-1",
      runId: "mock-run-2",
      rationale: "Futures pricing moved towards a cut after the last jobs report.",
    },
    {
      clientOrderId: "mock-order-2",
      agentId: "agent-sports",
      at: now - 5 * hour,
      snapshotAt: now - 5 * hour - minute,
      state: "submitted",
      side: "BUY",
      marketId: "pf-derby-winner",
      question: "Does the home side win the derby?",
      outcome: "Yes",
      sizeUsd: 4.8,
      priceUsd: 0.48,
      probability: 0.55,
      orderType: "FAK",
      filledShares: 10,
      filledAvgPriceUsd: 0.48,
      venue: "predictfun",
      venueOrderId: "pf-order-2",
    },
    {
      clientOrderId: "mock-order-3",
      agentId: "agent-macro",
      at: now - 8 * hour,
      snapshotAt: now - 8 * hour - minute,
      state: "blocked",
      side: "BUY",
      marketId: "0xmkt-eth-etf",
      question: "Will spot ETH ETF inflows top $1bn this month?",
      outcome: "Yes",
      sizeUsd: 9,
      priceUsd: 0.57,
      probability: 0.6,
      gateReasons: ["edge 3.0% below the 5.0% minimum", "advocate strength 8 ≥ block strength 7"],
    },
    {
      clientOrderId: "mock-order-4",
      agentId: "agent-macro",
      at: now - 26 * hour,
      snapshotAt: now - 26 * hour - minute,
      state: "rejected",
      side: "BUY",
      marketId: "0xmkt-cpi-above",
      question: "Will monthly CPI print above 0.3%?",
      outcome: "No",
      sizeUsd: 5,
      priceUsd: 0.65,
      probability: 0.7,
      gatewayCode: "INSUFFICIENT_BALANCE",
      error: "not enough balance to place this order",
    },
    {
      clientOrderId: "mock-order-5",
      agentId: "agent-macro",
      at: now - 50 * hour,
      snapshotAt: now - 50 * hour - minute,
      state: "failed",
      side: "SELL",
      marketId: "0xmkt-btc-150k",
      question: "Will Bitcoin trade above $150k this year?",
      outcome: "No",
      sizeUsd: 7.8,
      priceUsd: 0.78,
      probability: 0.76,
      error: "venue did not answer within 10 s",
    },
  ];
}

export function mockJudgments(now: number): Array<Record<string, unknown>> {
  return [
    {
      agentId: "agent-macro",
      marketId: "0xmkt-fed-june",
      question: "Will the Fed cut rates in June?",
      slug: "fed-cut-june",
      eventTitle: "Fed decision in June",
      verdict: "open",
      priceAtJudgment: 0.38,
      probability: 0.52,
      reason: "Futures pricing moved towards a cut after the last jobs report.",
      citations: ["https://news.example/jobs-report"],
      evidence: ["Payrolls came in under expectations", "Two members signalled openness to a cut"],
      judgedAt: now - 3 * hour - 2 * minute,
      runId: "mock-run-2",
      clientOrderId: "mock-order-1",
    },
    {
      agentId: "agent-macro",
      marketId: "0xmkt-eth-etf",
      question: "Will spot ETH ETF inflows top $1bn this month?",
      verdict: "pass",
      priceAtJudgment: 0.57,
      probability: 0.6,
      reason: "Edge too small after fees.",
      judgedAt: now - 8 * hour,
      runId: "mock-run-2",
    },
    {
      agentId: "agent-paper",
      marketId: "0xmkt-cpi-above",
      question: "Will monthly CPI print above 0.3%?",
      verdict: "pass",
      priceAtJudgment: 0.35,
      probability: 0.33,
      reason: "Market price already matches the estimate.",
      judgedAt: now - 26 * hour,
    },
    {
      agentId: "agent-sports",
      marketId: "0xmkt-derby-home",
      question: "Does the home side win the derby?",
      verdict: "pass",
      priceAtJudgment: 0.5,
      probability: 0.47,
      reason: "Line-up news is priced in; no edge left.",
      // Evidence strings as the runtime writes them: a page fetch, JSON searches with and without a query
      // (one cut off mid-text), a built-in source call and a time that is not a date.
      citations: ['web.search — {"limit":5} [newsdesk] @yesterday'],
      evidence: [
        `web.fetch — https://www.sportsdesk.example/derby-preview [newsdesk] @${new Date(now - 5 * hour).toISOString()}`,
        'web.search — {"query":"derby injury news","limit":5} [newsdesk] @yesterday',
        'web.search — {"limit":5} [newsdesk] @yesterday',
        `source.halvorn — {"q":"home win rate after a derby loss","region":"e [halvorn] @${new Date(now - 4 * hour).toISOString()}`,
      ],
      judgedAt: now - 4 * hour,
    },
    {
      agentId: "agent-election",
      marketId: "0xmkt-senate-seat",
      question: "Does the incumbent keep the senate seat?",
      verdict: "open",
      priceAtJudgment: 0.52,
      probability: 0.61,
      reason: "Incumbent leads every recent poll by more than five points.",
      evidence: ["Three polls this week show a lead of 6 to 8 points"],
      citations: ["https://polls.example/senate"],
      judgedAt: now - 6 * hour - 2 * minute,
      runId: "mock-run-5",
      clientOrderId: "mock-order-6",
    },
    {
      agentId: "agent-election",
      marketId: "0xmkt-debate-mention",
      question: "Will housing be mentioned in the first debate?",
      verdict: "pass",
      priceAtJudgment: 0.18,
      probability: 0.2,
      reason: "No edge at this price.",
      judgedAt: now - 6 * hour - 5 * minute,
      runId: "mock-run-5",
    },
    {
      agentId: "agent-momentum",
      marketId: "0xmkt-btc-150k",
      question: "Will Bitcoin trade above $150k this year?",
      verdict: "open",
      priceAtJudgment: 0.2,
      probability: 0.27,
      reason: "Momentum after the halving anniversary; small size.",
      judgedAt: now - 2 * hour - minute,
    },
  ];
}


function moreTraceRuns(now: number): Array<Record<string, any>> {
  const running = now - 4 * minute;
  const election = now - 6 * hour - 10 * minute;
  return [
    {
      ...emptyTrace(),
      runId: "mock-run-3",
      agentId: "agent-election",
      trigger: "schedule",
      startedAt: running,
      prompt: "Run your scheduled round.",
      messages: [{ seq: 1, role: "user", text: "Run your scheduled round.", at: running }],
      toolCalls: [
        { seq: 1, toolCallId: "mock-run-3-t1", tool: "market.snapshot", input: { marketId: "0xmkt-turnout-60" }, startedAt: running + 30_000 },
      ],
    },
    {
      ...emptyTrace(),
      runId: "mock-run-4",
      agentId: "agent-momentum",
      trigger: "schedule",
      startedAt: now - 30 * hour - 5 * minute,
      finishedAt: now - 30 * hour - 4 * minute,
      outcome: "error",
      reason: "out of credit: the account balance is below the reserve — top up to continue",
      prompt: "Run your scheduled round.",
      messages: [{ seq: 1, role: "user", text: "Run your scheduled round.", at: now - 30 * hour - 5 * minute }],
    },
    {
      ...emptyTrace(),
      runId: "mock-run-5",
      agentId: "agent-election",
      trigger: "user",
      startedAt: election,
      finishedAt: election + 6 * minute,
      outcome: "completed",
      reason: "round finished",
      prompt: "Look at the senate race.",
      usage: { calls: 3, inputTokens: 9_800, outputTokens: 840 },
      messages: [
        { seq: 1, role: "user", text: "Look at the senate race.", at: election },
        { seq: 2, role: "assistant", text: "Bought **Yes** on the senate seat at 0.52.", at: election + 5 * minute },
      ],
      judgments: mockJudgments(now).filter((j) => j.runId === "mock-run-5"),
      orderEvents: [
        {
          kind: "placed",
          clientOrderId: "mock-order-6",
          venueOrderId: "0xvenue-order-6",
          receipt: extraReceipts(now)[0],
          at: election + 5 * minute,
        },
      ],
    },
  ];
}

export function mockTraceRuns(now: number, evidenceSourceId: string): Array<Record<string, any>> {
  return [...baseTraceRuns(now, evidenceSourceId), ...moreTraceRuns(now), ...workspaceTraceRuns(now, evidenceSourceId)];
}

function baseTraceRuns(now: number, evidenceSourceId: string): Array<Record<string, any>> {
  const started = now - 3 * hour - 10 * minute;
  return [
    {
      runId: "mock-run-1",
      agentId: "agent-paper",
      trigger: "schedule",
      startedAt: now - 30 * hour,
      finishedAt: now - 30 * hour + 2_000,
      outcome: "skipped",
      reason: "daily run cap reached",
      messages: [],
      toolCalls: [],
      sourceCalls: [],
      judgments: [],
      advocateReviews: [],
      gateEvaluations: [],
      approvals: [],
      orderEvents: [],
    },
    {
      runId: "mock-run-2",
      agentId: "agent-macro",
      trigger: "schedule",
      startedAt: started,
      finishedAt: started + 9 * minute,
      outcome: "completed",
      reason: "round finished",
      prompt: "Run your scheduled round.",
      usage: { calls: 4, inputTokens: 12_400, outputTokens: 1_150 },
      messages: [
        { seq: 1, role: "user", text: "Run your scheduled round.", at: started },
        { seq: 2, role: "assistant", text: "Looking at **6** candidate markets.", at: started + minute },
        { seq: 3, role: "assistant", text: "Opened one position on the June rate cut.", at: started + 8 * minute },
      ],
      toolCalls: [
        {
          seq: 1,
          toolCallId: "mock-run-2-t1",
          tool: "market.snapshot",
          input: { marketId: "0xmkt-fed-june" },
          output: { question: "Will the Fed cut rates in June?", outcomes: [{ name: "Yes", price: 0.38 }, { name: "No", price: 0.62 }] },
          ok: true,
          startedAt: started + 2 * minute,
          endedAt: started + 2 * minute + 800,
        },
        {
          seq: 2,
          toolCallId: "mock-run-2-t2",
          tool: "market.snapshot",
          input: { marketId: "0xmkt-missing" },
          ok: false,
          error: "market not found",
          startedAt: started + 3 * minute,
          endedAt: started + 3 * minute + 300,
        },
        {
          seq: 3,
          toolCallId: "mock-run-2-t3",
          tool: "order.place",
          input: { marketId: "0xmkt-fed-june", outcome: "Yes", sizeUsd: 6.12 },
          output: { clientOrderId: "mock-order-1", state: "submitted" },
          ok: true,
          startedAt: started + 7 * minute,
          endedAt: started + 7 * minute + 1_200,
        },
      ],
      sourceCalls: [
        {
          tool: `source.${evidenceSourceId}`,
          source: evidenceSourceId,
          detail: "fed june cut",
          responseBody: '{"items":[{"title":"Payrolls miss"}]}',
          responseBytes: 38,
          ok: true,
          capturedAt: started + 4 * minute,
        },
        {
          tool: "web_fetch",
          source: "web-search",
          detail: "https://news.example/jobs-report",
          responseBytes: 18_240,
          ok: true,
          capturedAt: started + 5 * minute,
        },
      ],
      judgments: [mockJudgments(now)[0]],
      advocateReviews: [
        {
          marketId: "0xmkt-fed-june",
          clientOrderId: "mock-order-1",
          verdict: "pass",
          strength: 4,
          arguments: "The move is priced in only partly; risk is a hawkish surprise.",
          parseError: false,
          at: started + 6 * minute,
        },
      ],
      gateEvaluations: [
        {
          marketId: "0xmkt-fed-june",
          clientOrderId: "mock-order-1",
          proceed: true,
          edge: 0.14,
          calibratedProbability: 0.51,
          confidenceReduced: false,
          at: started + 6 * minute + 30_000,
        },
      ],
      approvals: [
        {
          approvalId: "mock-run-2-a1",
          title: "Approve order_place",
          facts: { action: "Buy", sizeUsd: 6.12, question: "Will the Fed cut rates in June?", outcome: "Yes" },
          decision: "allow-once",
          requestedAt: started + 6 * minute + 40_000,
          resolvedAt: started + 7 * minute - 5_000,
          resolvedBy: "user:gui",
        },
      ],
      orderEvents: [
        {
          kind: "placed",
          clientOrderId: "mock-order-1",
          venueOrderId: "0xvenue-order-1",
          receipt: baseReceipts(now)[0],
          at: started + 7 * minute + 1_200,
        },
      ],
    },
  ];
}
