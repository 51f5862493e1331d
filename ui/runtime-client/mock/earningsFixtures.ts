// Venue entries of the macro agent's wallet that its earnings tab tells apart: a market won and paid out
// with a reward on top, one lost, one bought on both sides and sold at break-even (whose float sum would
// read "-$0"), and one bought with nothing back yet.

import type { VenueActivityRow } from "../types";

const hour = 3_600_000;

export function earningsVenueRows(now: number): Array<VenueActivityRow & { walletIndex: number }> {
  const market = (conditionId: string, title: string, slug: string) => ({ walletIndex: 0, conditionId, title, slug });
  const gold = market("0xmkt-gold-3000", "Will gold close above $3,000 this month?", "gold-above-3000");
  const recession = market("0xmkt-recession", "Is a recession called this year?", "recession-called");
  const hold = market("0xmkt-rate-hold", "Does the central bank hold rates in July?", "rate-hold-july");
  return [
    { ...gold, type: "TRADE", side: "BUY", outcome: "Yes", shares: 10, priceUsd: 0.5, amountUsd: 5, at: now - 2.5 * hour },
    { ...gold, type: "REDEEM", outcome: "Yes", shares: 10, amountUsd: 10, at: now - 1.5 * hour },
    { ...gold, type: "REWARD", amountUsd: 0.35, at: now - 1.4 * hour },
    { ...recession, type: "TRADE", side: "BUY", outcome: "No", shares: 10, priceUsd: 0.74, amountUsd: 7.4, at: now - 4.5 * hour },
    { ...hold, type: "TRADE", side: "BUY", outcome: "Yes", shares: 2, priceUsd: 0.7, amountUsd: 1.4, at: now - 3.6 * hour },
    { ...hold, type: "TRADE", side: "BUY", outcome: "No", shares: 2, priceUsd: 0.35, amountUsd: 0.7, at: now - 3.4 * hour },
    { ...hold, type: "TRADE", side: "SELL", outcome: "Yes", shares: 2, priceUsd: 1.05, amountUsd: 2.1, at: now - 3.2 * hour },
  ];
}
