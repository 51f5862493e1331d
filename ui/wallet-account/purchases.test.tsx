import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Purchase } from "../runtime-client/types";
import { AccountScreen } from "./AccountScreen";
import { accountRuntime } from "./testing";

const pricing = {
  skus: [
    { sku: "pack_30d", kind: "pack", label: "30-day pack", priceUsdcCents: 1900 },
    { sku: "topup_5", kind: "topup", label: "Top up $5", priceUsdcCents: 500 },
    { sku: "topup_20", kind: "topup", label: "Top up $20", priceUsdcCents: 2000 },
  ],
};

const signedIn = { signedIn: true, hasApiKey: true, accountAddress: "0xacc" };

function purchaseRuntime(extra: Record<string, (p: any) => unknown>, options: { unlocked?: boolean } = {}) {
  return accountRuntime(signedIn, {
    "account.pricing": () => pricing,
    "config.getBillingChain": () => ({ rpcUrl: "http://rpc.test", chainId: 97 }),
    "wallet.status": () => ({ hasWallet: true, unlocked: options.unlocked ?? true, backedUp: true, tradingAddress: "0xabc" }),
    "account.purchases": () => [],
    ...extra,
  });
}

// Fake timers throughout: the screen's 10 s refresh and the 5 s reconciliation run on them, and every
// step below lets the page settle by flushing promises, never by waiting on the clock.
beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));
const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const count = (methods: string[], method: string) => methods.filter((m) => m === method).length;

function buyButton(label: string) {
  const section = document.querySelector('[data-section="add-credit"]') as HTMLElement;
  const row = within(section).getByText(label).closest("li") as HTMLElement;
  return within(row).getByRole("button");
}

async function buy(label: string) {
  act(() => buyButton(label).click());
  const pay = screen.getByRole("button", { name: /^Pay / });
  act(() => pay.click());
  await settle();
}

async function mountScreen(runtime: ReturnType<typeof purchaseRuntime>) {
  const view = render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
  await settle();
  return view;
}

const unknownPurchase: Purchase = { intentId: "pi_1", sku: "topup_5", state: "unknown", code: "rpc_timeout", at: "2026-01-01T00:00:00Z" };

describe("reconciling an unknown purchase", () => {
  it("checks every 5 s, settles on the third check, refreshes the balance and resumes the 10 s refresh", async () => {
    let checks = 0;
    const runtime = purchaseRuntime({
      "account.purchase": () => unknownPurchase,
      "account.purchaseStatus": () => {
        checks += 1;
        return checks < 3 ? { state: "unknown", creditUusd: 0 } : { state: "settled", creditUusd: 5_000_000, txHash: "0xfeed" };
      },
    });
    await mountScreen(runtime);
    expect(screen.getByText("Top up $5")).toBeInTheDocument();
    expect(screen.queryByText("30-day pack")).toBeNull();
    await buy("Top up $5");
    expect(screen.getByText("Payment state unknown (rpc_timeout) — do not buy again.")).toBeInTheDocument();
    expect(screen.getByText("Checking the payment every few seconds…")).toBeInTheDocument();
    expect(screen.getByText("tavrelin account purchases pi_1")).toBeInTheDocument();
    const refreshes = count(runtime.methods(), "account.status");

    act(() => buyButton("Top up $20").click());
    expect(screen.getByText("The last purchase is unresolved — check it before buying again.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /^Pay / })).toBeNull();

    await advance(14_000);
    expect(checks).toBe(2);
    expect(count(runtime.methods(), "account.status")).toBe(refreshes);
    runtime.setBalance(10_000_000);
    await advance(1_000);
    expect(checks).toBe(3);
    expect(runtime.calls.filter((c) => c.method === "account.purchaseStatus").map((c) => c.params)).toEqual(Array(3).fill({ intentId: "pi_1" }));
    expect(screen.getByText("Paid — 5,000 Credits added.")).toBeInTheDocument();
    expect(screen.getByText("0xfeed")).toBeInTheDocument();
    expect(screen.queryByText("Checking the payment every few seconds…")).toBeNull();
    expect(screen.getByText("10,000 Credits")).toBeInTheDocument();
    const afterSettle = count(runtime.methods(), "account.status");
    expect(afterSettle).toBe(refreshes + 1);
    await advance(10_000);
    expect(count(runtime.methods(), "account.status")).toBe(afterSettle + 1);
    expect(checks).toBe(3);
  });

  it("gives up after 120 s: the note goes, the unknown text stays, Buy answers unresolved and the refresh stays paused", async () => {
    const runtime = purchaseRuntime({
      "account.purchase": () => unknownPurchase,
      "account.purchaseStatus": () => ({ state: "unknown", creditUusd: 0 }),
    });
    await mountScreen(runtime);
    await buy("Top up $5");
    const refreshes = count(runtime.methods(), "account.status");
    await advance(115_000);
    expect(screen.getByText("Checking the payment every few seconds…")).toBeInTheDocument();
    await advance(5_000);
    expect(count(runtime.methods(), "account.purchaseStatus")).toBe(24);
    expect(screen.queryByText("Checking the payment every few seconds…")).toBeNull();
    expect(screen.getByText("Payment state unknown (rpc_timeout) — do not buy again.")).toBeInTheDocument();
    await advance(60_000);
    expect(count(runtime.methods(), "account.purchaseStatus")).toBe(24);
    expect(count(runtime.methods(), "account.status")).toBe(refreshes);
    act(() => buyButton("Top up $5").click());
    expect(screen.getByText("The last purchase is unresolved — check it before buying again.")).toBeInTheDocument();
  });

  it("stops polling when the screen goes away", async () => {
    const runtime = purchaseRuntime({
      "account.purchase": () => unknownPurchase,
      "account.purchaseStatus": () => ({ state: "unknown", creditUusd: 0 }),
    });
    const view = await mountScreen(runtime);
    await buy("Top up $5");
    await advance(7_000);
    view.unmount();
    await advance(60_000);
    expect(count(runtime.methods(), "account.purchaseStatus")).toBe(1);
  });

  it("takes a purchase lost on the way as unknown, finds its row since the press and reconciles that", async () => {
    const pressedAt = Date.now();
    let rows: Purchase[] = [{ intentId: "pi_old", sku: "topup_5", state: "settled", creditUusd: 5_000_000, at: new Date(pressedAt - 60_000).toISOString() }];
    const runtime = purchaseRuntime({
      "account.purchase": () => {
        rows = [...rows, { intentId: "pi_lost", sku: "topup_5", state: "unknown", at: new Date(Date.now()).toISOString() }];
        throw new Error("sidecar connection closed");
      },
      "account.purchases": () => rows,
      "account.purchaseStatus": () => ({ state: "settled", creditUusd: 5_000_000 }),
    });
    await mountScreen(runtime);
    await buy("Top up $5");
    expect(screen.queryByText(/This purchase did not start/)).toBeNull();
    expect(screen.getByText("Payment state unknown — do not buy again.")).toBeInTheDocument();
    act(() => buyButton("Top up $5").click());
    expect(screen.getByText("The last purchase is unresolved — check it before buying again.")).toBeInTheDocument();
    const refreshes = count(runtime.methods(), "account.status");
    await advance(5_000);
    expect(screen.getByText("tavrelin account purchases pi_lost")).toBeInTheDocument();
    expect(count(runtime.methods(), "account.purchaseStatus")).toBe(0);
    await advance(5_000);
    expect(runtime.calls.find((c) => c.method === "account.purchaseStatus")?.params).toEqual({ intentId: "pi_lost" });
    expect(screen.getByText("Paid — 5,000 Credits added.")).toBeInTheDocument();
    expect(count(runtime.methods(), "account.status")).toBe(refreshes + 1);
  });
});

describe("the Buy press", () => {
  it("refuses a second press while a purchase is in flight, naming which", async () => {
    let finish: (p: Purchase) => void = () => undefined;
    const runtime = purchaseRuntime({ "account.purchase": () => new Promise<Purchase>((resolve) => (finish = resolve)) });
    await mountScreen(runtime);
    await buy("Top up $5");
    expect(screen.getByRole("button", { name: "Purchasing…" })).toBeInTheDocument();
    act(() => buyButton("Top up $5").click());
    expect(screen.getByText("This purchase is already under way.")).toBeInTheDocument();
    act(() => buyButton("Top up $20").click());
    expect(screen.getByText("Another purchase is under way — wait for it to finish.")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /^Pay / })).toBeNull();
    finish({ intentId: "pi_2", sku: "topup_5", state: "settled", creditUusd: 0, at: 0 });
    await settle();
    expect(screen.getByText("Paid — settled, but no balance was added.")).toBeInTheDocument();
    expect(screen.queryByText("This purchase is already under way.")).toBeNull();
    expect(count(runtime.methods(), "account.purchase")).toBe(1);
  });

  it("answers busy while another account action runs, and opens the unlock prompt for a locked wallet", async () => {
    let finishRedeem: () => void = () => undefined;
    const runtime = purchaseRuntime({
      "account.redeem": () => new Promise((resolve) => (finishRedeem = () => resolve({ faceValueUusd: 1, lotId: "l", expiresAt: 0 }))),
    });
    await mountScreen(runtime);
    fireEvent.change(screen.getByRole("textbox", { name: "Redemption code" }), { target: { value: "GIFT" } });
    act(() => screen.getByRole("button", { name: "Redeem" }).click());
    act(() => buyButton("Top up $5").click());
    expect(screen.getByText("Another account action is running — try again when it has finished.")).toBeInTheDocument();
    finishRedeem();
    await settle();
    expect(screen.queryByText("Another account action is running — try again when it has finished.")).toBeNull();

    const locked = purchaseRuntime({}, { unlocked: false });
    const view = await mountScreen(locked);
    expect(within(view.container).getByText("The wallet is locked: unlock it to pay from wallet 0.")).toBeInTheDocument();
    act(() => within(view.container).getAllByRole("button", { name: "Buy" })[0]!.click());
    expect(screen.getByRole("heading", { name: "Unlock the wallet to buy credit" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: /^Pay / })).toBeNull();
  });

  it("shows a refused purchase as not started, with the faucet's explanation", async () => {
    const runtime = purchaseRuntime({ "account.purchase": () => Promise.reject(new Error("gas faucet: daily_limit reached for 0xabc")) });
    await mountScreen(runtime);
    await buy("Top up $20");
    const alert = screen.getByRole("alert");
    expect(within(alert).getByText("This purchase did not start, and nothing was paid: gas faucet: daily_limit reached for 0xabc")).toBeInTheDocument();
    expect(within(alert).getByText(/The gas faucet has hit its daily limit/)).toBeInTheDocument();
    expect(screen.getAllByRole("button", { name: "Buy" })[0]).toBeEnabled();
  });

  it("is disabled with the reason when there is no billing-chain endpoint", async () => {
    const runtime = purchaseRuntime({ "config.getBillingChain": () => ({ rpcUrl: "", chainId: 97 }) });
    await mountScreen(runtime);
    expect(screen.getByText(/No billing-chain RPC endpoint/)).toBeInTheDocument();
    for (const button of screen.getAllByRole("button", { name: "Buy" })) expect(button).toBeDisabled();
  });
});
