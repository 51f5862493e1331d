// What the account screen reads from the runtime on each refresh, and the small rules it shows from it.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import { billingChainAssets, billingChainId } from "../runtime-client/endpoints";
import type { AccountBalance, AccountStatus, BillingChainConfig, PayerFunds, Pricing } from "../runtime-client/types";
import { errorText } from "../kit";

export const accountRefreshMs = 10_000;
export const sessionWarningMs = 172_800_000;

export type AccountSnapshot = {
  status: AccountStatus;
  walletUnlocked: boolean | null;
  tradingAddress: string | null;
  pricing: Pricing | null;
  pricingError: string | null;
  billingChain: BillingChainConfig | null;
  balance: AccountBalance | null;
  payerFunds: PayerFunds | null;
};

export type AccountRefresh = { snapshot: AccountSnapshot } | { loadError: string };

async function orNull<T>(call: () => Promise<T>): Promise<T | null> {
  try {
    return await call();
  } catch {
    return null;
  }
}

/**
 * One refresh: status and wallet together, then pricing, billing chain, balance (with a stored key) and
 * payer funds (with the wallet unlocked), in that order. A failing status is the only failure that counts.
 */
export async function refreshAccount(client: SidecarClient): Promise<AccountRefresh> {
  // Started inside the settled set so that even a call that throws at once counts as a failed answer.
  const [account, wallet] = await Promise.allSettled([
    Promise.resolve().then(() => client.accountStatus()),
    Promise.resolve().then(() => client.walletStatus()),
  ]);
  if (account.status === "rejected") return { loadError: errorText(account.reason) };
  const status = account.value;
  const walletStatus = wallet.status === "fulfilled" ? wallet.value : null;
  let pricing: Pricing | null = null;
  let pricingError: string | null = null;
  try {
    pricing = await client.accountPricing();
  } catch (reason) {
    pricingError = errorText(reason);
  }
  const billingChain = await orNull(() => client.getBillingChain());
  const balance = status.hasApiKey ? await orNull(() => client.accountBalance()) : null;
  const walletUnlocked = walletStatus ? walletStatus.unlocked : null;
  const payerFunds = walletUnlocked === true ? await orNull(() => client.accountPayerFunds()) : null;
  return {
    snapshot: {
      status,
      walletUnlocked,
      tradingAddress: walletStatus?.tradingAddress?.toLowerCase() ?? null,
      pricing,
      pricingError,
      billingChain,
      balance,
      payerFunds,
    },
  };
}

export type ExpiringCredit = { amountUusd: number; lots: number; date: string };

/** Credit in lots that expire: their sum and count, and the earliest expiry date. */
export function expiringCredit(lots: AccountBalance["lots"]): ExpiringCredit | null {
  const expiring = lots.filter((lot): lot is typeof lot & { expiresAt: string } => typeof lot.expiresAt === "string");
  if (expiring.length === 0) return null;
  const earliest = expiring.map((lot) => lot.expiresAt).sort()[0] ?? "";
  return {
    amountUusd: expiring.reduce((sum, lot) => sum + lot.remainingUusd, 0),
    lots: expiring.length,
    date: earliest.slice(0, 10),
  };
}

/** The session warning holds while signed in with a locked wallet and under 48 hours left. */
export function sessionExpiryWarned(status: AccountStatus, walletUnlocked: boolean | null, nowMs: number = Date.now()): boolean {
  return (
    status.signedIn &&
    walletUnlocked === false &&
    status.sessionExpiresAt !== undefined &&
    status.sessionExpiresAt - nowMs < sessionWarningMs
  );
}

export type ReserveInput = { ok: true; value: number } | { ok: false };

const plainDecimal = /^(\d+\.?\d*|\.\d+)$/;

/**
 * A typed USD amount as a number, or null: only a plain non-negative decimal is taken, so a text the
 * number parser would also read ("0x10", "1e3") is refused rather than saved as something else.
 */
export function parsePlainDecimal(text: string): number | null {
  const trimmed = text.trim();
  return plainDecimal.test(trimmed) ? Number(trimmed) : null;
}

/** The reserve field as a number: empty is 0, anything but a plain decimal is refused. */
export function parseReserve(text: string): ReserveInput {
  if (text.trim() === "") return { ok: true, value: 0 };
  const value = parsePlainDecimal(text);
  return value === null ? { ok: false } : { ok: true, value };
}

/** A payer token balance of nothing at all. */
export function payerTokenEmpty(funds: PayerFunds | null): boolean {
  return funds?.token !== undefined && /^0*$/.test(funds.token.balanceAtomic);
}

/** The billing token's name on the billing chain (the deployment's when the chain is unknown); "USD" without one. */
export function billingTokenName(chain: BillingChainConfig | null): string {
  return billingChainAssets(chain ? chain.chainId : billingChainId()).token || "USD";
}
