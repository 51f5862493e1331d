// Sums of dollar amounts are added as whole micro-dollars, so a break-even sum is exactly zero and never
// a float remainder that reads "-$0" in the danger colour.

import { formatSignedUsd } from "../kit/format";

const microPerUsd = 1_000_000;

export function toMicroUsd(usd: number): number {
  return Math.round(usd * microPerUsd);
}

export function fromMicroUsd(micro: number): number {
  return micro / microPerUsd;
}

export function sumUsd(values: Iterable<number>): number {
  let micro = 0;
  for (const value of values) micro += toMicroUsd(value);
  return fromMicroUsd(micro);
}

/** a − b, exact to the micro-dollar. */
export function differenceUsd(a: number, b: number): number {
  return fromMicroUsd(toMicroUsd(a) - toMicroUsd(b));
}

/**
 * A signed dollar figure as shown: a value that rounds to no cent at all is break-even, so it reads
 * "+$0" in the ok colour instead of "-$0" in the danger colour.
 */
export function signedUsdFigure(usd: number): { text: string; negative: boolean } {
  const cents = Math.round(usd * 100);
  const shown = cents === 0 ? 0 : cents / 100;
  return { text: formatSignedUsd(shown), negative: shown < 0 };
}
