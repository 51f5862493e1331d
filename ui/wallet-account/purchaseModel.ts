// The rules of buying credit that the account screen shows: prices, outcomes, faucet explanations, the
// auto top-up texts and refusals, and when a Buy press may go ahead.

import type { AccountStatus, BillingChainConfig, Purchase, Pricing, Sku } from "../runtime-client/types";
import type { CatalogKey } from "../locales/catalogKey";
import { translate, type TranslateVars } from "../kit/i18n";
import { parsePlainDecimal } from "./accountModel";
import type { TextTone } from "./toneClass";

export const purchasePollMs = 5_000;
export const purchasePollLimitMs = 120_000;

export type PurchaseHint = "samePurchase" | "otherBuying" | "unresolved" | "busy";

/** A text of the catalogue with its values, worded by the view. */
export type KeyedText = { key: CatalogKey; vars?: TranslateVars };

const usdFormat = new Intl.NumberFormat("en-US", { maximumFractionDigits: 2 });
const groupedFormat = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** A price in USDC cents as the token amount: 500 cents of USDT give "5 USDT". */
export function formatUsdc(cents: number, token: string): string {
  return `${usdFormat.format(cents / 100)} ${token}`;
}

/** Credits bought by a price in cents, c cents buying c × 10 Credits. */
export function creditsForCents(cents: number): string {
  return groupedFormat.format(cents * 10);
}

/** Credits of a USD amount (1 USD of credit = 1,000 Credits). */
export function creditsForUsd(usd: number): string {
  return groupedFormat.format(usd * 1000);
}

export function formatUsdAmount(usd: number): string {
  return usdFormat.format(usd);
}

/** The SKUs offered for purchase and for auto top-up, in the catalogue's order. */
export function topUpSkus(pricing: Pricing | null): Sku[] {
  return (pricing?.skus ?? []).filter((sku) => sku.kind === "topup");
}

export function skuLabel(sku: string, pricing: Pricing | null): string {
  return pricing?.skus.find((entry) => entry.sku === sku)?.label ?? sku;
}

export function purchaseOutcome(purchase: Pick<Purchase, "state" | "txHash">): { key: CatalogKey; tone: TextTone } {
  switch (purchase.state) {
    case "settled":
      return { key: "account.purchaseOutcome.paid", tone: "ok" };
    case "expired":
      return { key: "account.purchaseOutcome.expired", tone: "muted" };
    case "failed":
      return { key: "account.purchaseOutcome.failed", tone: "danger" };
    default:
      return purchase.txHash
        ? { key: "account.purchaseOutcome.notConfirmed", tone: "danger" }
        : { key: "account.purchaseOutcome.noAnswer", tone: "danger" };
  }
}

/** Faucet conditions in the order they are searched: the first whose text the failure holds wins. */
export const faucetErrorKeys: readonly (readonly [string, CatalogKey])[] = [
  ["insufficient_usdt", "account.addCredit.faucetInsufficient"],
  ["daily_limit", "account.addCredit.faucetDailyLimit"],
  ["faucet_unavailable", "account.addCredit.faucetUnavailable"],
  ["has not arrived", "account.addCredit.faucetTimeout"],
];

export function faucetErrorKey(failure: string): CatalogKey | null {
  return faucetErrorKeys.find(([text]) => failure.includes(text))?.[1] ?? null;
}

/**
 * A purchase lost on its way to the runtime or back, rather than refused by it: the payment may have gone
 * out, so the purchase counts as unknown, not as "nothing was paid".
 */
export function isTransportLoss(failure: string): boolean {
  return failure.includes("sidecar connection closed") || /^(write|flush): /.test(failure);
}

const attemptKeys: Record<string, CatalogKey> = {
  settled: "account.autoTopUp.lastSettled",
  failed: "account.autoTopUp.lastFailed",
  expired: "account.autoTopUp.lastExpired",
  started: "account.autoTopUp.lastStarted",
  unknown: "account.autoTopUp.lastUnknown",
  rearmed: "account.autoTopUp.lastRearmed",
};

type Attempt = NonNullable<NonNullable<AccountStatus["autoTopUp"]>["lastAttempt"]>;

/** The line on the last auto top-up attempt; none for a state the runtime has not told us about. */
export function autoTopUpAttemptText(attempt: Attempt, token: string): string | null {
  const key = attemptKeys[attempt.state];
  if (!key) return null;
  return translate(key, { sku: attempt.sku, price: formatUsdAmount(attempt.priceUsd), token });
}

export type AutoTopUpForm = { sku: string; floor: string; cap: string };

/** Why the auto top-up form cannot be armed yet, the first that applies; null when it can. */
export function autoTopUpRefusal(form: AutoTopUpForm, pricing: Pricing | null, token: string): KeyedText | null {
  if (form.sku === "") return { key: "account.autoTopUp.reasonChooseSku" };
  const floor = parsePlainDecimal(form.floor);
  if (floor === null) return { key: "account.autoTopUp.reasonFloor" };
  const cap = parsePlainDecimal(form.cap);
  if (cap === null || cap <= 0) return { key: "account.autoTopUp.reasonCap" };
  const price = topUpSkus(pricing).find((sku) => sku.sku === form.sku)?.priceUsdcCents;
  if (price !== undefined && price / 100 > cap) {
    return { key: "account.autoTopUp.reasonCapBelowPrice", vars: { price: formatUsdc(price, token) } };
  }
  return null;
}

export function purchaseBlockReason(status: AccountStatus | null, chain: BillingChainConfig | null): CatalogKey | null {
  if (!status?.signedIn) return "account.addCredit.blockSignIn";
  if (!chain || chain.rpcUrl === "") return "account.addCredit.blockNoRpc";
  return null;
}

/** What the history reloads on: the last purchase's receipt and state. */
export function purchaseReloadKey(purchase: Purchase | null): string {
  return `${purchase?.intentId ?? ""}:${purchase?.state ?? ""}`;
}

/**
 * The row of a lost purchase: the newest of that SKU stamped at or after the press (to the second, as a
 * runtime may stamp whole seconds). The list comes oldest first.
 */
export function lostPurchaseRow(rows: readonly Purchase[], sku: string, pressedAtMs: number): Purchase | null {
  const since = Math.floor(pressedAtMs / 1000) * 1000;
  const atMs = (at: Purchase["at"]) => (typeof at === "number" ? at : Date.parse(at));
  const found = rows.filter((row) => row.sku === sku && atMs(row.at) >= since);
  return found[found.length - 1] ?? null;
}
