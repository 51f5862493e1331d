// Fixed data of the mock's markets area: markets, positions, order receipts, judgments and run traces.
// Times are relative to the moment the mock state is made.

import type { Position } from "../types";

export type MockPosition = Position & { realizedPnlUsd?: number; [field: string]: unknown };

export type MockReceipt = {
  clientOrderId: string;
  agentId: string;
  at: number;
  state: string;
  side: string;
  marketId: string;
  outcome: string;
  sizeUsd: number;
  priceUsd: number;
  [field: string]: unknown;
};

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

export function mockPositions(): MockPosition[] {
  return [
    {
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
  ];
}

export function mockReceipts(now: number): MockReceipt[] {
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
      marketId: "0xmkt-cpi-above",
      question: "Will monthly CPI print above 0.3%?",
      verdict: "pass",
      priceAtJudgment: 0.35,
      probability: 0.33,
      reason: "Market price already matches the estimate.",
      judgedAt: now - 26 * hour,
    },
  ];
}

export function mockTraceRuns(now: number, evidenceSourceId: string): Array<Record<string, any>> {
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
          receipt: mockReceipts(now)[0],
          at: started + 7 * minute + 1_200,
        },
      ],
    },
  ];
}
