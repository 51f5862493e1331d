// Fixed data of the venues: each wallet's activity log and the orders resting at the venue. Stamped
// relative to the moment of each call.

import type { VenueActivityRow, VenueOpenOrder } from "../types";
import { mockTxHash } from "./walletFixtures";

const minute = 60_000;
const hour = 60 * minute;

type WalletRow = VenueActivityRow & { walletIndex: number };

/** The activity log of one wallet (of every wallet without an index), unordered. */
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
  return rows
    .filter((r) => walletIndex === undefined || r.walletIndex === walletIndex)
    .map(({ walletIndex: _w, ...row }) => row);
}

export function mockOpenOrders(now: number): Array<VenueOpenOrder & { walletIndex: number }> {
  return [{ walletIndex: 0, orderId: "0xvenue-open-1", tokenId: "71021", shares: 12, price: 0.2, sideSell: false, createdAtMs: now - 45 * minute }];
}
