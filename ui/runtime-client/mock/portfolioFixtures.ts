// Fixed data behind the workspace's Portfolio and Orders tabs: the paper wallet's long list of holdings
// (more than one page, a settled one, one the book cannot take), the receipts that bought them, a
// position whose profit the venue reports itself, and orders resting at the venue.

import type { VenueOpenOrder } from "../types";
import type { HoldingRow, MockPosition, MockReceipt } from "./marketFixtures";

const minute = 60_000;
const hour = 60 * minute;

/** The paper wallet's market that has no bids: selling it at market fails. */
export const thinBookMarketId = "0xmkt-thin-book";

/** Sixteen more paper holdings on wallet 1, so the paper agent's list runs past one page. */
export const paperHoldings: HoldingRow[] = [
  [1, "0xmkt-gdp-q2", "71071", "Yes", 20, 0.3, 0.27, "Will Q2 GDP growth beat 2%?", "GDP release"],
  [1, "0xmkt-oil-90", "71081", "No", 12, 0.69, 0.74, "Will oil close above $90 this quarter?", "Oil prices"],
  [1, "0xmkt-senate-seat", "71091", "Yes", 9, 0.5, 0.49, "Does the incumbent keep the senate seat?", "Senate race"],
  [1, "0xmkt-turnout-60", "71101", "No", 14, 0.45, 0.47, "Will turnout exceed 60%?", "Mayoral election"],
  [1, "0xmkt-debate-mention", "71111", "Yes", 25, 0.17, 0.22, "Will housing be mentioned in the first debate?", "Election debates"],
  [1, "0xmkt-ecb-july", "71131", "Yes", 11, 0.58, 0.62, "Will the ECB cut rates in July?", "ECB decision"],
  [1, "0xmkt-gold-3000", "71141", "No", 8, 0.55, 0.53, "Will gold close above $3,000 this month?", "Gold prices"],
  [1, "0xmkt-unemployment-45", "71151", "No", 16, 0.8, 0.82, "Will unemployment rise above 4.5%?", "Jobs report"],
  [1, "0xmkt-yield-5", "71161", "No", 30, 0.88, 0.9, "Will the 10-year yield top 5%?", "Bond market"],
  [1, "0xmkt-recession", "71171", "Yes", 18, 0.22, 0.21, "Is a recession called this year?", "Economy"],
  [1, "0xmkt-retail-beat", "71181", "Yes", 10, 0.52, 0.55, "Do retail sales beat the forecast?", "Retail sales"],
  [1, "0xmkt-sol-300", "71191", "Yes", 40, 0.12, 0.09, "Will SOL trade above $300 this year?", "Crypto prices"],
  [1, "0xmkt-rain-final", "71201", "No", 6, 0.7, 0.72, "Does it rain during the cup final?", "Cup final"],
  [1, "0xmkt-film-gross", "71211", "Yes", 13, 0.41, 0.46, "Does the summer film gross $1bn?", "Box office"],
  [1, thinBookMarketId, "71221", "Yes", 5, 0.33, 0.31, "Will the small-cap index close green on Friday?", "Small caps"],
  [1, "0xmkt-rate-hike-may", "71231", "No", 15, 0.64, 1, "Did the central bank hold rates in May?", "Central bank"],
];

const rationales = [
  "The market underprices the consensus forecast by several points.",
  "Recent data moved the odds; the price has not caught up yet.",
  "A cheap hedge against the macro positions on the live wallet.",
];

/** A Polymarket holding whose profit the venue reports itself, beside its own percent figure. */
export function venueReportedPosition(): MockPosition {
  return {
    walletIndex: 0,
    marketId: "0xmkt-ecb-july",
    tokenId: "71132",
    outcome: "No",
    sharesHeld: 40,
    avgEntryPriceUsd: 0.65,
    currentPriceUsd: 0.57,
    currentValueUsd: 22.8,
    unrealizedPnlUsd: -3.2,
    cashPnlUsd: -3.35,
    percentPnl: -12.34,
    question: "Will the ECB cut rates in July?",
    eventTitle: "ECB decision",
  };
}

// The wallet's older holdings that no receipt named yet.
const olderPaperBuys: HoldingRow[] = [
  [1, "0xmkt-btc-150k", "71022", "No", 25, 0.74, 0.78, "Will Bitcoin trade above $150k this year?", "Bitcoin price targets"],
  [1, "0xmkt-eth-etf", "71052", "No", 22, 0.41, 0.43, "Will spot ETH ETF inflows top $1bn this month?", "Crypto fund flows"],
  [1, "0xmkt-cpi-above", "71061", "No", 9.5, 0.6, 0.65, "Will monthly CPI print above 0.3%?", "Inflation report"],
];

/** The paper agent's buys behind its holdings, and three buys into one market from three runs. */
export function paperPortfolioReceipts(now: number): MockReceipt[] {
  const bought = [...paperHoldings, ...olderPaperBuys].map(([, marketId, , outcome, shares, entry, , question, eventTitle], i): MockReceipt => ({
    clientOrderId: `mock-paper-buy-${i + 1}`,
    agentId: "agent-paper",
    at: now - (14 + i * 5) * hour,
    snapshotAt: now - (14 + i * 5) * hour - minute,
    state: "submitted",
    side: "BUY",
    marketId,
    question,
    eventTitle,
    outcome,
    sizeUsd: Math.round(shares * entry * 100) / 100,
    priceUsd: entry,
    probability: Math.min(0.95, entry + 0.07),
    orderType: "FAK",
    filledShares: shares,
    filledAvgPriceUsd: entry,
    venue: "paper",
    venueOrderId: `paper-order-p${i + 1}`,
    rationale: rationales[i % rationales.length]!,
  }));
  const fed = { marketId: "0xmkt-fed-june", question: "Will the Fed cut rates in June?", slug: "fed-cut-june", outcome: "Yes" };
  const fedBuy = (n: number, hoursAgo: number, rationale: string, runId: string | undefined): MockReceipt => ({
    clientOrderId: `mock-paper-fed-${n}`,
    agentId: "agent-paper",
    at: now - hoursAgo * hour,
    snapshotAt: now - hoursAgo * hour - minute,
    state: "submitted",
    side: "BUY",
    ...fed,
    sizeUsd: 4.8,
    priceUsd: 0.36,
    probability: 0.47,
    orderType: "FAK",
    filledShares: 13.33,
    filledAvgPriceUsd: 0.36,
    venue: "paper",
    venueOrderId: `paper-order-fed-${n}`,
    rationale,
    ...(runId ? { runId } : {}),
  });
  return [
    ...bought,
    fedBuy(1, 30, "Futures pricing leans towards a cut; the market is slow to follow.", "mock-run-1"),
    fedBuy(2, 20, "Softer jobs data since the first buy.", undefined),
    fedBuy(3, 10, "Futures pricing leans towards a cut; the market is slow to follow.", undefined),
  ];
}

/** Two of the Polymarket agent's buys still resting at the venue, and their receipts. */
export function restingMacroReceipts(now: number): MockReceipt[] {
  const base = {
    agentId: "agent-macro",
    state: "submitted" as const,
    venue: "polymarket",
    orderType: "GTC",
  };
  return [
    {
      ...base,
      clientOrderId: "mock-order-resting-1",
      at: now - 55 * hour,
      snapshotAt: now - 55 * hour - minute,
      side: "BUY",
      marketId: "0xmkt-eth-etf",
      question: "Will spot ETH ETF inflows top $1bn this month?",
      slug: "eth-etf-inflows-1bn",
      outcome: "No",
      sizeUsd: 8.6,
      priceUsd: 0.43,
      probability: 0.5,
      venueOrderId: "0xvenue-resting-1",
      rationale: "Inflows slowed for two weeks; a limit below the market may fill on a dip.",
    },
    {
      ...base,
      clientOrderId: "mock-order-resting-2",
      at: now - 56 * hour,
      snapshotAt: now - 56 * hour - minute,
      side: "SELL",
      marketId: "0xmkt-election-winner",
      question: "Who wins the mayoral election?",
      slug: "mayoral-election-winner",
      outcome: "Alvarez",
      sizeUsd: 2.6,
      priceUsd: 0.52,
      probability: 0.44,
      venueOrderId: "0xvenue-resting-2",
    },
  ];
}

/** Orders resting for the Polymarket wallet: two from its receipts (a buy and an untimed sell). */
export function restingMacroOrders(now: number): Array<VenueOpenOrder & { walletIndex: number }> {
  return [
    { walletIndex: 0, orderId: "0xvenue-resting-1", tokenId: "71052", shares: 14.5, price: 0.43, sideSell: false, createdAtMs: now - 55 * hour },
    { walletIndex: 0, orderId: "0xvenue-resting-2", tokenId: "71031", shares: 5, price: 0.52, sideSell: true },
  ];
}
