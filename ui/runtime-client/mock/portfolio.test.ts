import { afterEach, describe, expect, it, vi } from "vitest";
import { startTestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

const hour = 3_600_000;
const unlocked = () => {
  const rt = startTestRuntime();
  Object.assign(rt.state.wallet, { hasWallet: true, unlocked: true });
  return rt;
};

describe("holdings behind the Portfolio tab", () => {
  it("gives the paper agent more than a page of positions, one settled, and a live one with the venue's own P&L", async () => {
    const rt = startTestRuntime();
    const paper = await rt.ask("positions.list", { agentId: "agent-paper" });
    expect(paper).toHaveLength(21);
    expect(paper.filter((p: any) => p.redeemable === true)).toHaveLength(1);
    const receipts = await rt.ask("orders.list", { agentId: "agent-paper", limit: 200 });
    // Every paper holding is named by a receipt of the agent's own.
    const named = new Set(receipts.filter((r: any) => r.question).map((r: any) => `${r.marketId}:${r.outcome}`));
    expect(paper.every((p: any) => named.has(`${p.marketId}:${p.outcome}`))).toBe(true);
    const macro = await rt.ask("positions.list", { agentId: "agent-macro" });
    expect(macro.find((p: any) => p.cashPnlUsd !== undefined)).toMatchObject({ cashPnlUsd: -3.35, percentPnl: -12.34 });
  });

  it("sell all leaves a settled position and one without bids, and says why", async () => {
    const rt = startTestRuntime();
    const result = await rt.ask("positions.flatten", { agentId: "agent-paper" });
    expect(result.closed).toHaveLength(19);
    expect(result.failed).toEqual([expect.objectContaining({ marketId: "0xmkt-thin-book", error: "no bids on the book within the exit slippage" })]);
    expect(result.skippedRedeemable).toEqual([
      expect.objectContaining({ marketId: "0xmkt-rate-hike-may", reason: "the paper exchange settles resolved markets itself" }),
    ]);
    expect((await rt.ask("positions.list", { agentId: "agent-paper" })).map((p: any) => p.marketId).sort()).toEqual([
      "0xmkt-rate-hike-may",
      "0xmkt-thin-book",
    ]);
  });
});

describe("orders behind the Orders tab", () => {
  it("narrows the page, its total and its counts to the window", async () => {
    const rt = startTestRuntime();
    const now = Date.now();
    const page = await rt.ask("orders.page", { agentId: "agent-macro", since: now - 10 * hour, until: now });
    expect(page.rows.map((r: any) => r.clientOrderId)).toEqual(["mock-order-1", "mock-order-3"]);
    expect(page.total).toBe(2);
    expect(page.counts).toEqual({ submitted: 1, blocked: 1, rejected: 0, failed: 0 });
  });

  it("reads order statuses on Polymarket only: a resting order partly filled, a gone one filled", async () => {
    const rt = startTestRuntime();
    const ids = ["0xvenue-resting-1", "0xvenue-order-1", "0xunknown"];
    expect(await rt.ask("venue.orderStatuses", { agentId: "agent-macro", venueOrderIds: ids })).toEqual([
      { orderId: "0xvenue-resting-1", state: "resting", sharesFilled: 5.5, sharesTotal: 20 },
      { orderId: "0xvenue-order-1", state: "filled", sharesFilled: 16.11, sharesTotal: 16.11 },
    ]);
    expect(await rt.refusal("venue.orderStatuses", { agentId: "agent-paper", venueOrderIds: ["paper-order-12"] })).toBe(
      "paper: no venue order-status read",
    );
    expect(await rt.refusal("venue.orderStatuses", { agentId: "agent-sports", venueOrderIds: ["pf-order-2"] })).toContain(
      "no venue order-status read",
    );
  });
});

describe("venue funds", () => {
  it.each([
    ["polymarket.account", "wallet is locked — unlock first"],
    ["polymarket.depositInfo", "wallet is locked — unlock first"],
    ["polymarket.redeemableSummary", "wallet is locked — unlock first"],
    ["predictfun.account", "wallet is locked"],
  ])("%s is refused while the wallet is locked", async (method, message) => {
    const rt = startTestRuntime();
    expect(await rt.refusal(method, { agentId: "agent-macro" })).toBe(message);
    const open = unlocked();
    await expect(open.ask(method, { agentId: "agent-macro" })).resolves.toBeTruthy();
  });

  it("redeems predict.fun's resolved positions, won and lost, once", async () => {
    const rt = unlocked();
    const before = await rt.ask("predictfun.positions", { agentId: "agent-sports" });
    expect(before.positions.filter((p: any) => p.redeemable).map((p: any) => p.marketId)).toEqual(["pf-cup-final", "pf-title-race"]);
    const redeemed = await rt.ask("predictfun.redeem", { agentId: "agent-sports" });
    expect(redeemed.results.map((r: any) => [r.conditionId, r.ok])).toEqual([
      ["0xpf-cup-final", true],
      ["0xpf-title-race", true],
    ]);
    const after = await rt.ask("predictfun.positions", { agentId: "agent-sports" });
    expect(after.positions.map((p: any) => p.marketId)).toEqual(["pf-derby-winner"]);
    expect((await rt.ask("predictfun.redeem", { agentId: "agent-sports" })).results).toEqual([]);
  });
});
