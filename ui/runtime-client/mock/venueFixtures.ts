// Fixed data of the venues: each wallet's activity log, stamped back from the moment the mock state was
// made (so a log read twice reads the same), and the orders resting at the venue, relative to each call.

import type { VenueActivityRow, VenueOpenOrder } from "../types";
import { earningsVenueRows } from "./earningsFixtures";
import { restingMacroOrders } from "./portfolioFixtures";
import { mockTxHash } from "./walletFixtures";

const minute = 60_000;
const hour = 60 * minute;

type WalletRow = VenueActivityRow & { walletIndex: number };

/** The activity log of one wallet (of every wallet without an index), unordered, stamped back from `now`. */
export function mockVenueActivity(now: number, walletIndex: number | undefined): VenueActivityRow[] {
  const rows: WalletRow[] = [
    { walletIndex: 0, type: "SPLIT", amountUsd: 10, title: "Will the Fed cut rates in June?", conditionId: "0xmkt-fed-june", at: now - 4 * hour },
    {
      walletIndex: 0,
      type: "TRADE",
      side: "BUY",
      outcome: "Yes",
      shares: 16.1,
      priceUsd: 0.38,
      amountUsd: 6.12,
      title: "Will the Fed cut rates in June?",
      slug: "fed-cut-june",
      eventSlug: "fed-decision-june",
      conditionId: "0xmkt-fed-june",
      tokenId: "71011",
      transactionHash: mockTxHash,
      at: now - 3 * hour,
    },
    {
      walletIndex: 0,
      type: "REDEEM",
      outcome: "Yes",
      shares: 12,
      amountUsd: 12,
      title: "Will the index close higher on Friday?",
      conditionId: "0xmkt-index-friday",
      at: now - 30 * hour,
    },
  ];
  return [...rows, ...earningsVenueRows(now), ...longLogs(now)]
    .filter((r) => walletIndex === undefined || r.walletIndex === walletIndex)
    .map(({ walletIndex: _w, ...row }) => row);
}

// How many older entries each wallet's log holds beyond the hand-written ones: the Polymarket wallet's is
// long enough for the deep read's paging.
const logLengths: Array<[number, number]> = [
  [0, 1200],
  [1, 240],
  [2, 60],
  [3, 320],
  [4, 150],
];

const logMarkets = [
  ["0xmkt-fed-june", "Will the Fed cut rates in June?", "fed-cut-june", "71011"],
  ["0xmkt-btc-150k", "Will Bitcoin trade above $150k this year?", "btc-150k-this-year", "71021"],
  ["0xmkt-election-winner", "Who wins the mayoral election?", "mayoral-election-winner", "71031"],
  ["0xmkt-eth-etf", "Will spot ETH ETF inflows top $1bn this month?", "eth-etf-inflows-1bn", "71051"],
  ["0xmkt-cpi-above", "Will monthly CPI print above 0.3%?", "cpi-above-0-3", "71061"],
  ["0xmkt-oil-90", "Will oil close above $90 this quarter?", "oil-above-90", "71081"],
  ["0xmkt-senate-seat", "Does the incumbent keep the senate seat?", "senate-seat", "71091"],
] as const;

// Every kind the views tell apart, buys and sells most often, and one word no view knows.
const kinds = ["TRADE", "TRADE", "TRADE", "TRADE", "SPLIT", "MERGE", "REDEEM", "REWARD", "MAKER_REBATE", "YIELD", "CONVERSION"];

/** Older entries, the same on every call (a fixed pseudo-random walk per wallet), spread over 120 days. */
function longLogs(now: number): WalletRow[] {
  const rows: WalletRow[] = [];
  for (const [walletIndex, count] of logLengths) {
    let seed = 7919 * (walletIndex + 1);
    const next = () => {
      seed = (seed * 48271) % 2147483647;
      return seed / 2147483647;
    };
    for (let i = 0; i < count; i += 1) {
      const [conditionId, title, slug, tokenId] = logMarkets[Math.floor(next() * logMarkets.length)]!;
      const type = kinds[Math.floor(next() * kinds.length)]!;
      const shares = Math.round((2 + next() * 40) * 100) / 100;
      const priceUsd = Math.round((0.05 + next() * 0.9) * 100) / 100;
      const at = now - 5 * hour - Math.floor(((i + next()) / count) * 120 * 24 * hour);
      const base = { walletIndex, type, title, slug, conditionId, at };
      if (type === "TRADE") {
        const side = next() < 0.7 ? "BUY" : "SELL";
        const outcome = next() < 0.5 ? "Yes" : "No";
        const amountUsd = Math.round(shares * priceUsd * 100) / 100;
        rows.push({ ...base, side, outcome, shares, priceUsd, amountUsd, tokenId, transactionHash: mockTxHash });
      } else if (type === "REDEEM") {
        rows.push({ ...base, outcome: "Yes", shares, amountUsd: shares });
      } else if (type === "SPLIT" || type === "MERGE") {
        rows.push({ ...base, amountUsd: Math.round(shares * 50) / 100 });
      } else {
        rows.push({ ...base, amountUsd: Math.round(next() * 300) / 100 });
      }
    }
  }
  return rows;
}

export function mockOpenOrders(now: number): Array<VenueOpenOrder & { walletIndex: number }> {
  return [
    { walletIndex: 0, orderId: "0xvenue-open-1", tokenId: "71021", shares: 12, price: 0.2, sideSell: false, createdAtMs: now - 45 * minute },
    { walletIndex: 1, orderId: "paper-open-2", tokenId: "71052", shares: 10, price: 0.4, sideSell: false, createdAtMs: now - 3 * hour },
    { walletIndex: 3, orderId: "0xvenue-open-3", tokenId: "71091", shares: 8, price: 0.5, sideSell: false, createdAtMs: now - 20 * minute },
    { walletIndex: 3, orderId: "0xvenue-open-4", tokenId: "71032", shares: 5, price: 0.45, sideSell: true },
    ...restingMacroOrders(now),
  ];
}
