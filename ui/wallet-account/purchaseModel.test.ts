import { describe, expect, it } from "vitest";
import type { Purchase } from "../runtime-client/types";
import {
  autoTopUpAttemptText,
  autoTopUpRefusal,
  creditsForCents,
  faucetErrorKey,
  formatUsdc,
  isTransportLoss,
  lostPurchaseRow,
  purchaseBlockReason,
  purchaseOutcome,
} from "./purchaseModel";

describe("purchaseOutcome", () => {
  it.each([
    ["settled", undefined, "account.purchaseOutcome.paid", "ok"],
    ["expired", "0x1", "account.purchaseOutcome.expired", "muted"],
    ["failed", undefined, "account.purchaseOutcome.failed", "danger"],
    ["unknown", undefined, "account.purchaseOutcome.noAnswer", "danger"],
    ["unknown", "0x1", "account.purchaseOutcome.notConfirmed", "danger"],
    ["pending", undefined, "account.purchaseOutcome.noAnswer", "danger"],
  ])("%s with tx %s", (state, txHash, key, tone) => {
    expect(purchaseOutcome({ state: state as Purchase["state"], ...(txHash ? { txHash } : {}) })).toEqual({ key, tone });
  });
});

describe("faucetErrorKey", () => {
  it.each([
    ["faucet refused: insufficient_usdt", "account.addCredit.faucetInsufficient"],
    ["daily_limit", "account.addCredit.faucetDailyLimit"],
    ["faucet_unavailable (503)", "account.addCredit.faucetUnavailable"],
    ["gas granted but has not arrived after 60s", "account.addCredit.faucetTimeout"],
    // Searched in order: the first condition named wins.
    ["daily_limit; then insufficient_usdt", "account.addCredit.faucetInsufficient"],
    ["execution reverted", null],
    ["DAILY_LIMIT", null],
  ])("%j", (failure, key) => {
    expect(faucetErrorKey(failure)).toBe(key);
  });
});

describe("isTransportLoss", () => {
  it.each([
    ["sidecar connection closed", true],
    ["write: Broken pipe (os error 32)", true],
    ["flush: Broken pipe (os error 32)", true],
    ["rewrite: no", false],
    ["purchase refused: insufficient funds", false],
  ])("%j", (failure, lost) => {
    expect(isTransportLoss(failure)).toBe(lost);
  });
});

describe("autoTopUpRefusal", () => {
  const pricing = { skus: [{ sku: "topup_5", kind: "topup", label: "Top up $5", priceUsdcCents: 500 }, { sku: "pack", kind: "pack", label: "Pack", priceUsdcCents: 90_000 }] };
  it.each([
    [{ sku: "", floor: "1", cap: "5" }, "account.autoTopUp.reasonChooseSku"],
    [{ sku: "topup_5", floor: "", cap: "5" }, "account.autoTopUp.reasonFloor"],
    [{ sku: "topup_5", floor: "-1", cap: "5" }, "account.autoTopUp.reasonFloor"],
    [{ sku: "topup_5", floor: "0x10", cap: "5" }, "account.autoTopUp.reasonFloor"],
    [{ sku: "topup_5", floor: "0", cap: "0" }, "account.autoTopUp.reasonCap"],
    [{ sku: "topup_5", floor: "0", cap: "" }, "account.autoTopUp.reasonCap"],
    [{ sku: "topup_5", floor: "0", cap: "1e3" }, "account.autoTopUp.reasonCap"],
    [{ sku: "topup_5", floor: "0", cap: "4" }, "account.autoTopUp.reasonCapBelowPrice"],
    [{ sku: "topup_5", floor: "0", cap: "5" }, null],
    [{ sku: "topup_5", floor: " 2.5 ", cap: "5.00" }, null],
    // A SKU outside the top-up list (a stored one, or another kind) skips the price check.
    [{ sku: "pack", floor: "0", cap: "1" }, null],
    [{ sku: "gone", floor: "0", cap: "1" }, null],
  ])("%j", (form, key) => {
    expect(autoTopUpRefusal(form, pricing, "USDT")?.key ?? null).toBe(key);
  });

  it("names the price in the cap-below-price refusal", () => {
    expect(autoTopUpRefusal({ sku: "topup_5", floor: "0", cap: "4" }, pricing, "USDT")?.vars).toEqual({ price: "5 USDT" });
  });
});

describe("amounts and texts", () => {
  it("formats prices, credits and the last auto top-up", () => {
    expect(formatUsdc(500, "USDT")).toBe("5 USDT");
    expect(formatUsdc(1999, "mUSDC")).toBe("19.99 mUSDC");
    expect(creditsForCents(123_450)).toBe("1,234,500");
    expect(autoTopUpAttemptText({ state: "settled", sku: "topup_5", priceUsd: 5 }, "USDT")).toBe("Last auto top-up: bought topup_5 (5 USDT), settled.");
    expect(autoTopUpAttemptText({ state: "paused", sku: "topup_5", priceUsd: 5 }, "USDT")).toBeNull();
  });

  it("blocks a purchase without a session, then without a billing endpoint", () => {
    expect(purchaseBlockReason(null, { rpcUrl: "x", chainId: 97 })).toBe("account.addCredit.blockSignIn");
    expect(purchaseBlockReason({ signedIn: false, hasApiKey: true }, { rpcUrl: "x", chainId: 97 })).toBe("account.addCredit.blockSignIn");
    expect(purchaseBlockReason({ signedIn: true, hasApiKey: true }, null)).toBe("account.addCredit.blockNoRpc");
    expect(purchaseBlockReason({ signedIn: true, hasApiKey: true }, { rpcUrl: "", chainId: 97 })).toBe("account.addCredit.blockNoRpc");
    expect(purchaseBlockReason({ signedIn: true, hasApiKey: true }, { rpcUrl: "x", chainId: 97 })).toBeNull();
  });
});

describe("lostPurchaseRow", () => {
  const press = Date.parse("2026-05-01T10:00:00.600Z");
  const row = (intentId: string, sku: string, at: string | number): Purchase => ({ intentId, sku, state: "unknown", at });
  it("takes the newest row of the SKU stamped since the press, to the second", () => {
    const rows = [
      row("before", "topup_5", "2026-05-01T09:59:59Z"),
      row("same-second", "topup_5", "2026-05-01T10:00:00Z"),
      row("other-sku", "topup_20", "2026-05-01T10:00:02Z"),
    ];
    expect(lostPurchaseRow(rows, "topup_5", press)?.intentId).toBe("same-second");
    expect(lostPurchaseRow([...rows, row("later", "topup_5", press + 3_000)], "topup_5", press)?.intentId).toBe("later");
    expect(lostPurchaseRow(rows.slice(0, 1), "topup_5", press)).toBeNull();
  });
});
