// The maker's account, billing, points and referral.

import { billingProxyUrl, billingServiceUrl, loadedBillingChainId } from "../endpoints";
import { tradingAddressOf } from "./addresses";
import { dayMs, isPresent, refuse, type HandlerTable, type MockContext } from "./context";
import { addMakerCredential } from "./models";
import type { Purchase, ReferralBinding } from "../types";
import { balanceOf, payInBillingToken } from "./wallet";
import { mockTokenAddress, mockTxHash } from "./walletFixtures";

export type MockAccountStatus = {
  signedIn: boolean;
  hasApiKey: boolean;
  serviceUrl: string;
  proxyUrl: string;
  accountAddress?: string;
  accountId?: string;
  sessionExpiresAt?: number;
  reserveUsd?: number;
  autoTopUp?: Record<string, unknown>;
};

/**
 * Credit purchases made through the mock, oldest first as `account.purchases` answers them; the status
 * checks each receipt has had, the credit the settled ones added, and the invite bound on this install.
 * The fields after `purchases` are optional: a state file written before them still loads.
 */
export type MockBillingState = {
  purchases: Purchase[];
  statusChecks?: Record<string, number>;
  addedUusd?: number;
  binding?: ReferralBinding;
  /** Credit grants redeemed on this install, oldest first. */
  redeemed?: Array<{ code: string; lotId: string; faceValueUusd: number; expiresAt: string }>;
};

/** The one billing network every answer names. */
const billingNetwork = `eip155:${loadedBillingChainId}`;

/** The billing chain's RPC: a test network's for a test chain. */
function billingRpcUrl(): string {
  return loadedBillingChainId === 56 ? "https://bsc.rpc.example" : "https://bsc-testnet.rpc.example";
}

/** The SKU whose payment the mock leaves unknown until its third status check, when it settles. */
export const slowSettlingSku = "topup_20";
/** The SKU the mock refuses with a gas-faucet condition, before anything is paid. */
export const faucetRefusedSku = "topup_50";
/** A well-formed invite code the mock's points service refuses with a reason the app has no text for. */
export const oddlyRefusedInviteCode = "PAUSE2";

/** Where the billing service takes its payments. */
const billingPayee = "0x00000000000000000000000000000000000b111e";
/** The billing token has 18 decimals: one cent is 10^16 of its atomic units. */
const tokenAtomicPerCent = 10n ** 16n;

/** The listed price; a SKU off the list costs 500 cents. */
function priceCentsOfSku(sku: string): number {
  return mockSkus.find((entry) => entry.sku === sku)?.priceUsdcCents ?? 500;
}

/** A price of c cents buys c × 10 Credits; a subscription adds none. */
function creditOfSku(sku: string): number {
  return sku.startsWith("sub_") ? 0 : priceCentsOfSku(sku) * 10_000;
}

const mockSkus = [
  { sku: "pack_30d", kind: "pack", label: "30-day pack", priceUsdcCents: 1900, validityDays: 30 },
  { sku: "topup_5", kind: "topup", label: "Top up $5", priceUsdcCents: 500 },
  { sku: "topup_20", kind: "topup", label: "Top up $20", priceUsdcCents: 2000 },
  { sku: "topup_50", kind: "topup", label: "Top up $50", priceUsdcCents: 5000 },
];

export function createBillingState(now: number): MockBillingState {
  const iso = (ms: number) => new Date(ms).toISOString();
  return {
    purchases: [
      {
        intentId: "pi_mock_fixture_1",
        sku: "pack_30d",
        state: "settled",
        creditUusd: 19_000_000,
        txHash: mockTxHash,
        network: billingNetwork,
        at: iso(now - 12 * dayMs),
      },
      {
        intentId: "pi_mock_fixture_2",
        sku: "topup_5",
        state: "expired",
        code: "quote_expired",
        detail: "the quote expired before the payment was sent",
        at: iso(now - 5 * dayMs),
      },
      {
        intentId: "pi_mock_fixture_3",
        sku: "topup_20",
        state: "failed",
        code: "payment_reverted",
        detail: "execution reverted: transfer amount exceeds balance",
        at: iso(now - 2 * dayMs),
      },
    ],
  };
}

const usageSources = ["model:gpt-5-mini", "model:gpt-5", "research:web-search", "research:news-wire"];

/** Usage events of the last 14 days, newest first, the same on every call: one every 5 hours and a half. */
function usageEvents(now: number) {
  const events = [];
  for (let i = 0; i < 60; i += 1) {
    const source = usageSources[i % usageSources.length]!;
    const model = source.startsWith("model:");
    const inputTokens = model ? 2_000 + ((i * 977) % 9_000) : 0;
    const outputTokens = model ? 150 + ((i * 131) % 900) : 0;
    events.push({
      id: `use-${60 - i}`,
      occurredAt: new Date(now - 20 * 60_000 - i * 5.5 * 3_600_000).toISOString(),
      source,
      inputTokens,
      outputTokens,
      costUusd: model ? Math.round(inputTokens * 1.1 + outputTokens * 4.4) : 2_500,
    });
  }
  return events;
}

function usageReport(now: number, params: Record<string, any> | null | undefined, fixtures: boolean) {
  const since = isPresent(params?.since) ? Number(params!.since) : now - dayMs;
  const until = isPresent(params?.until) ? Number(params!.until) : now;
  const inWindow = (fixtures ? usageEvents(now) : []).filter((e) => {
    const t = Date.parse(e.occurredAt);
    return t >= since && t <= until;
  });
  const totals = { calls: inWindow.length, inputTokens: 0, outputTokens: 0, costUusd: 0 };
  for (const e of inWindow) {
    totals.inputTokens += e.inputTokens;
    totals.outputTokens += e.outputTokens;
    totals.costUusd += e.costUusd;
  }
  const limit = typeof params?.limit === "number" ? Math.max(0, Math.floor(params.limit)) : undefined;
  if (limit === undefined) return { since, until, totals };
  return { since, until, totals, events: inWindow.slice(0, limit), truncated: inWindow.length > limit };
}

const fixturePoints = { total: 1_240, wallets: 1, epochs: [{ epoch: 1, points: 900 }, { epoch: 2, points: 340 }] };

/**
 * The credit balance: the fixture world's opening lots, what purchases added and what was redeemed. The
 * lots always add up to the balance.
 */
function balance(ctx: MockContext) {
  const iso = (ms: number) => new Date(ms).toISOString();
  const billing = ctx.state.billing;
  const lots: Array<{ source: string; remainingUusd: number; expiresAt?: string }> = ctx.state.fixtures
    ? [
        { source: "purchase", remainingUusd: 4_920_000 },
        { source: "promo", remainingUusd: 2_500_000, expiresAt: iso(ctx.clock.now() + 12 * dayMs) },
      ]
    : [];
  if ((billing.addedUusd ?? 0) > 0) lots.push({ source: "purchase", remainingUusd: billing.addedUusd! });
  for (const grant of billing.redeemed ?? []) lots.push({ source: "promo", remainingUusd: grant.faceValueUusd, expiresAt: grant.expiresAt });
  return { balanceUusd: lots.reduce((sum, lot) => sum + lot.remainingUusd, 0), lots };
}

export function createAccountState(): MockAccountStatus {
  return { signedIn: false, hasApiKey: false, serviceUrl: billingServiceUrl, proxyUrl: billingProxyUrl };
}

export const mockInviteCode = "TVR7QX";

export function accountHandlers(ctx: MockContext): HandlerTable {
  const status = () => ctx.state.account;
  const answer = () => ({ ...status() });
  const iso = (ms: number) => new Date(ms).toISOString();
  return {
    "account.status": answer,
    "config.setAccount": (params) => {
      if (isPresent(params.reserveUsd)) status().reserveUsd = Number(params.reserveUsd);
      if (params.autoTopUp === null) delete status().autoTopUp;
      else if (isPresent(params.autoTopUp)) status().autoTopUp = { ...params.autoTopUp };
      return answer();
    },
    "account.login": () => {
      addMakerCredential(ctx.state.models);
      Object.assign(status(), {
        signedIn: true,
        hasApiKey: true,
        accountAddress: tradingAddressOf(ctx),
        accountId: "acct_mock_0001",
        sessionExpiresAt: ctx.clock.now() + 7 * dayMs,
      });
      return answer();
    },
    "account.logout": () => {
      const { serviceUrl, proxyUrl } = status();
      ctx.state.account = { signedIn: false, hasApiKey: false, serviceUrl, proxyUrl };
      return answer();
    },
    "account.redeem": (params) => {
      const code = String(params?.code ?? "")
        .trim()
        .toUpperCase();
      if (code === "") refuse("redeem code is empty");
      const billing = ctx.state.billing;
      if (billing.redeemed?.some((r) => r.code === code)) refuse(`redeem code ${code} was already redeemed`);
      const grant = {
        code,
        lotId: `lot_mock_redeem_${(billing.redeemed?.length ?? 0) + 1}`,
        faceValueUusd: 5_000_000,
        expiresAt: iso(ctx.clock.now() + 30 * dayMs),
      };
      billing.redeemed = [...(billing.redeemed ?? []), grant];
      const { code: _code, ...answer } = grant;
      return answer;
    },
    "account.balance": () => balance(ctx),
    "account.usage": (params) => usageReport(ctx.clock.now(), params, ctx.state.fixtures),
    "account.pricing": () => ({ skus: mockSkus.map((sku) => ({ ...sku })) }),
    "account.purchase": (params) => {
      const sku = String(params.sku);
      if (sku === faucetRefusedSku) {
        refuse("gas faucet refused wallet 0: insufficient_usdt (holds less than 5 of the billing token)");
      }
      // Paid from wallet 0's trading key, as the confirmation says; a payment it cannot cover is refused
      // before any purchase is recorded.
      payInBillingToken(ctx, 0, billingPayee, BigInt(priceCentsOfSku(sku)) * tokenAtomicPerCent);
      const billing = ctx.state.billing;
      const slow = sku === slowSettlingSku;
      const purchase: Purchase = {
        intentId: `pi_mock_${sku}_${billing.purchases.length + 1}`,
        sku,
        state: slow ? "unknown" : "settled",
        ...(slow ? { code: "receipt_pending" } : { creditUusd: creditOfSku(sku), txHash: mockTxHash }),
        network: billingNetwork,
        at: iso(ctx.clock.now()),
      };
      billing.purchases = [...billing.purchases, purchase];
      if (!slow) billing.addedUusd = (billing.addedUusd ?? 0) + creditOfSku(sku);
      return { ...purchase, requoteSafe: false };
    },
    "account.purchases": () => [...ctx.state.billing.purchases],
    "account.purchaseStatus": (params) => {
      const billing = ctx.state.billing;
      const purchase = billing.purchases.find((p) => p.intentId === params.intentId);
      if (!purchase) refuse(`unknown purchase intent ${String(params.intentId)}`);
      const checks = (billing.statusChecks?.[purchase.intentId] ?? 0) + 1;
      billing.statusChecks = { ...billing.statusChecks, [purchase.intentId]: checks };
      if (purchase.state === "unknown" && purchase.sku === slowSettlingSku && checks >= 3) {
        const credit = creditOfSku(purchase.sku);
        Object.assign(purchase, { state: "settled", creditUusd: credit, txHash: mockTxHash });
        delete purchase.code;
        billing.addedUusd = (billing.addedUusd ?? 0) + credit;
      }
      return {
        state: purchase.state,
        creditUusd: purchase.creditUusd ?? 0,
        ...(purchase.txHash ? { txHash: purchase.txHash } : {}),
      };
    },
    // The payer is wallet 0: the same holdings its transfer quote shows.
    "account.payerFunds": () => {
      const funds = balanceOf(ctx, 0);
      return {
        address: tradingAddressOf(ctx),
        chainId: loadedBillingChainId,
        nativeWei: funds.nativeWei,
        token: { address: mockTokenAddress, decimals: 18, balanceAtomic: funds.tokenAtomic },
      };
    },
    "config.getBillingChain": () => ({ rpcUrl: billingRpcUrl(), chainId: loadedBillingChainId }),
    "points.balance": () =>
      ctx.state.fixtures ? fixturePoints : { total: 0, wallets: 0, epochs: [] },
    "points.ledger": () => {
      if (!ctx.state.fixtures) return { entries: [], limit: 50, truncated: false };
      const now = ctx.clock.now();
      const wallet = tradingAddressOf(ctx);
      return {
        entries: [
          { id: "pl-6", ruleKey: "polymarket_volume", at: iso(now - dayMs), points: 120, wallet },
          { id: "pl-5", ruleKey: "referral_inviter", at: iso(now - 3 * dayMs), points: 200, wallet },
          { id: "pl-4", ruleKey: "billing_usage", at: iso(now - 6 * dayMs), points: 0, wallet },
          { id: "pl-3", ruleKey: "manual_adjustment", at: iso(now - 9 * dayMs), points: -20, wallet },
          { id: "pl-2", ruleKey: "billing_first_topup", at: iso(now - 12 * dayMs), points: 420, wallet },
          { id: "pl-1", points: 520, wallet },
        ],
        limit: 50,
        truncated: false,
      };
    },
    "referral.code": () => ({ inviteCode: mockInviteCode }),
    "referral.bind": (params) => {
      const code = String(params.inviteCode ?? "")
        .trim()
        .toUpperCase();
      const billing = ctx.state.billing;
      if (billing.binding?.bound) return { bound: false, reason: "already_bound" };
      if (code === mockInviteCode) return { bound: false, reason: "self_invite" };
      if (code === "AAAAAA") return { bound: false, reason: "already_bound" };
      if (code === oddlyRefusedInviteCode) return { bound: false, reason: "inviter_suspended" };
      if (Array.from(code).length !== 6) return { bound: false, reason: "not_found" };
      const inviter = "0x1a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d";
      billing.binding = { bound: true, inviter, inviteCode: code, boundAt: iso(ctx.clock.now()), rewardIssued: false };
      return { bound: true, inviter };
    },
    "referral.binding": () => ({ ...(ctx.state.billing.binding ?? { bound: false, inviter: "" }) }),
  };
}
