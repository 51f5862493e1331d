// The addresses of the wallet's indexes, one per index wherever an answer names it: the wallet's own
// derived ones on the desktop stand-in, the browser build's fixed ones otherwise.

import type { MockContext } from "./context";
import { mockTradingAddress } from "./walletFixtures";

export function walletAddress(ctx: MockContext, index: number): string {
  const seed = ctx.state.wallet.addressSeed;
  if (seed && ctx.keys) return ctx.keys.address(seed, index);
  return index === 0 ? mockTradingAddress : `0x${index.toString(16).padStart(40, "1")}`;
}

/** Wallet 0's address: the trading address, the account's and the billing payer's. */
export function tradingAddressOf(ctx: MockContext): string {
  return walletAddress(ctx, 0);
}

/** A 0x-prefixed 20-byte hex address. */
export function isAddress(value: unknown): value is string {
  return typeof value === "string" && /^0x[0-9a-fA-F]{40}$/.test(value);
}
