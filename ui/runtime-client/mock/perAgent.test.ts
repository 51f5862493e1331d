import { afterEach, describe, expect, it, vi } from "vitest";
import { startTestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

const hour = 3_600_000;

describe("per-agent lists", () => {
  // Each list answered for one agent holds only that agent's rows (positions: its wallet's).
  it.each([
    ["orders.list", (r: any) => r.agentId],
    ["judgments.list", (r: any) => r.agentId],
    ["agent.results", (r: any) => r.agentId],
    ["trace.listRuns", (r: any) => r.agentId],
  ])("%s keeps only the named agent's rows", async (method, owner) => {
    const rt = startTestRuntime();
    const all = await rt.ask(method, null);
    const ids = [...new Set(all.map(owner))];
    expect(ids.length).toBeGreaterThan(1);
    for (const agentId of ids) {
      const own = await rt.ask(method, { agentId });
      expect(own.length).toBeGreaterThan(0);
      expect(own.every((r: any) => owner(r) === agentId)).toBe(true);
    }
    expect(await rt.refusal(method, { agentId: "ghost" })).toBe('unknown agent "ghost"');
  });

  it("holds 20 or more positions across the wallets, a settled one among them", async () => {
    const rt = startTestRuntime();
    const positions = await rt.ask("positions.list");
    expect(positions.length).toBeGreaterThanOrEqual(20);
    expect(positions.some((p: any) => p.redeemable === true)).toBe(true);
  });

  it.each([
    ["positions.list", "agent-macro", 0],
    ["positions.list", "agent-sports", 2],
  ])("%s for %s reads wallet %i", async (method, agentId, walletIndex) => {
    const rt = startTestRuntime();
    const rows = await rt.ask(method, { agentId });
    expect(rows.length).toBeGreaterThan(0);
    expect(rows.every((p: any) => p.walletIndex === walletIndex)).toBe(true);
  });

  it("answers venue activity and open orders for the agent's wallet only", async () => {
    const rt = startTestRuntime();
    const all = await rt.ask("venue.activity", null);
    let sum = 0;
    for (const walletIndex of [0, 1, 2, 3, 4, 5, 6]) sum += (await rt.ask("venue.activity", { walletIndex })).length;
    expect(sum).toBe(all.length);
    const macro = await rt.ask("venue.activity", { agentId: "agent-macro" });
    // The log is stamped once, not at each call: a later read of the same wallet is the same entries.
    expect(macro).toEqual(await rt.ask("venue.activity", { walletIndex: 0 }));
    expect(macro.length).toBeGreaterThan(1000);
    expect(new Set(macro.map((r: any) => r.type))).toEqual(
      new Set(["TRADE", "SPLIT", "MERGE", "REDEEM", "REWARD", "MAKER_REBATE", "YIELD", "CONVERSION"]),
    );
    expect((await rt.ask("venue.openOrders", { agentId: "agent-macro" })).map((o: any) => o.orderId)).toEqual([
      "0xvenue-open-1",
      "0xvenue-resting-1",
      "0xvenue-resting-2",
    ]);
    expect(await rt.ask("venue.openOrders", { agentId: "agent-sports" })).toEqual([]);
  });

  it("honours limit, since and until, newest first", async () => {
    const rt = startTestRuntime();
    const now = Date.now();
    const all = await rt.ask("orders.list", null);
    const ats = all.map((r: any) => r.at);
    expect(ats).toEqual([...ats].sort((a: number, b: number) => b - a));
    expect(await rt.ask("orders.list", { limit: 2 })).toEqual(all.slice(0, 2));
    expect(await rt.ask("orders.list", { limit: 0 })).toEqual([]);
    const windowed = await rt.ask("orders.list", { since: now - 10 * hour, until: now - 4 * hour });
    expect(windowed.length).toBeGreaterThan(0);
    expect(windowed).toEqual(all.filter((r: any) => r.at >= now - 10 * hour && r.at <= now - 4 * hour));
    const activity = await rt.ask("venue.activity", { agentId: "agent-macro", since: now - 5 * hour, limit: 1 });
    expect(activity).toHaveLength(1);
    expect(activity[0].at).toBeGreaterThanOrEqual(now - 5 * hour);
  });

  it("gives each agent its own P&L curve and the agents sharing its wallet", async () => {
    const rt = startTestRuntime();
    const query = { sinceMs: Date.now() - 24 * hour, bucketMs: hour };
    const macro = await rt.ask("pnl.series", { ...query, agentId: "agent-macro" });
    const paper = await rt.ask("pnl.series", { ...query, agentId: "agent-paper" });
    expect(macro.points.map((p: any) => p.t)).toEqual(paper.points.map((p: any) => p.t));
    expect(macro.points[0].openCostUsd).not.toBe(paper.points[0].openCostUsd);
    expect(await rt.refusal("pnl.series", { ...query, agentId: "ghost" })).toBe('unknown agent "ghost"');
  });

  it("closes a position only on the named agent's wallet", async () => {
    const rt = startTestRuntime();
    const gdp = { marketId: "0xmkt-eth-etf", outcome: "Yes" };
    const receipt = await rt.ask("position.close", { agentId: "agent-paper", ...gdp });
    expect(receipt).toMatchObject({ state: "blocked", agentId: "agent-paper" });
    const macro = await rt.ask("positions.list", { agentId: "agent-macro" });
    expect(macro.some((p: any) => p.marketId === gdp.marketId && p.outcome === gdp.outcome)).toBe(true);
  });
});

describe("agents.setEnabled", () => {
  it("switches one agent and refuses an unknown one", async () => {
    const rt = startTestRuntime();
    expect(await rt.ask("agents.setEnabled", { agentId: "agent-paper", enabled: false })).toMatchObject({ warnings: [] });
    const agents = await rt.ask("config.getAgents");
    expect(agents.map((a: any) => [a.agentId, a.enabled])).toContainEqual(["agent-paper", false]);
    expect((await rt.ask("agent.status")).find((s: any) => s.agentId === "agent-paper").status).toBe("disabled");
    expect(await rt.refusal("agents.setEnabled", { agentId: "ghost", enabled: true })).toBe('unknown agent: "ghost"');
  });
});

describe("approval.resolve", () => {
  it("removes the approval and emits approval.resolved with the given by", async () => {
    const rt = startTestRuntime();
    const pending = await rt.ask("approval.pending");
    expect(new Set(pending.map((a: any) => a.severity))).toEqual(new Set(["critical", "warning", "info"]));
    const [first] = pending;
    expect(await rt.ask("approval.resolve", { id: first.id, decision: "deny", by: "user:dashboard" })).toEqual({ ok: true });
    expect(rt.events).toContainEqual(
      expect.objectContaining({ type: "approval.resolved", approvalId: first.id, decision: "deny", resolvedBy: "user:dashboard" }),
    );
    expect((await rt.ask("approval.pending")).map((a: any) => a.id)).not.toContain(first.id);
  });

  it.each([
    [{ id: "mock-approval-404", decision: "deny" }, "no pending approval mock-approval-404"],
    [{ id: "mock-approval-2", decision: "allow-always" }, 'decision "allow-always" is not allowed for approval mock-approval-2'],
  ])("answers ok false for %j", async (params, error) => {
    const rt = startTestRuntime();
    expect(await rt.ask("approval.resolve", { ...params, by: "user:gui" })).toEqual({ ok: false, error });
    expect(rt.events).toEqual([]);
  });
});

describe("sign-in and purchases", () => {
  it.each([
    ["openai", false, ["success"]],
    ["github-copilot", true, ["pending", "success"]],
  ])("a %s sign-in ends in success and adds a signed-in credential", async (providerId, deviceCode, phases) => {
    const rt = startTestRuntime();
    await rt.ask("auth.begin", { providerId, ...(deviceCode ? { deviceCode: true } : {}) });
    const seen = [];
    for (const _ of phases) seen.push((await rt.ask("auth.poll")).phase);
    expect(seen).toEqual(phases);
    const credentials = await rt.ask("auth.list");
    expect(credentials.find((c: any) => c.providerId === providerId)).toMatchObject({ signedIn: true });
  });

  it("remembers a purchase for purchaseStatus and the purchase list, oldest first, and adds its credit", async () => {
    const rt = startTestRuntime();
    const before = (await rt.ask("account.balance")).balanceUusd;
    const bought = await rt.ask("account.purchase", { sku: "topup_5" });
    expect(await rt.ask("account.purchaseStatus", { intentId: bought.intentId })).toEqual({
      state: "settled",
      creditUusd: 5_000_000,
      txHash: bought.txHash,
    });
    expect((await rt.ask("account.purchases")).at(-1).intentId).toBe(bought.intentId);
    expect((await rt.ask("account.balance")).balanceUusd).toBe(before + 5_000_000);
    expect(await rt.refusal("account.purchaseStatus", { intentId: "pi_none" })).toBe("unknown purchase intent pi_none");
  });

  it("pays each purchase in the billing token from wallet 0, on its history, and refuses one it cannot cover", async () => {
    const rt = startTestRuntime();
    const payer = async () => await rt.ask("account.payerFunds");
    const held = async () => BigInt((await payer()).token.balanceAtomic);
    const price = (19n * 10n ** 18n).toString();
    const start = await held();
    await rt.ask("account.purchase", { sku: "pack_30d" });
    expect((start - (await held())).toString()).toBe(price);
    const [row] = await rt.ask("wallet.transfers", { limit: 1 });
    expect(row).toMatchObject({
      kind: "token",
      amountAtomic: price,
      from: (await payer()).address.toLowerCase(),
      chainId: (await rt.ask("config.getBillingChain")).chainId,
    });
    // Six packs take what wallet 0 holds; the seventh is refused with nothing paid or recorded.
    for (let i = 0; i < 5; i += 1) await rt.ask("account.purchase", { sku: "pack_30d" });
    const purchases = (await rt.ask("account.purchases")).length;
    const left = await held();
    expect(await rt.refusal("account.purchase", { sku: "pack_30d" })).toMatch(/exceeds balance/);
    expect((await rt.ask("account.purchases")).length).toBe(purchases);
    expect(await held()).toBe(left);
  });

  it("leaves the slow SKU unknown until its third status check, and refuses the faucet SKU", async () => {
    const rt = startTestRuntime();
    const bought = await rt.ask("account.purchase", { sku: "topup_20" });
    expect(bought).toMatchObject({ state: "unknown", code: "receipt_pending" });
    const states = [];
    for (let i = 0; i < 4; i += 1) states.push((await rt.ask("account.purchaseStatus", { intentId: bought.intentId })).state);
    expect(states).toEqual(["unknown", "unknown", "settled", "settled"]);
    expect((await rt.ask("account.purchases")).at(-1)).toMatchObject({ intentId: bought.intentId, state: "settled", creditUusd: 20_000_000 });
    expect(await rt.refusal("account.purchase", { sku: "topup_50" })).toMatch(/insufficient_usdt/);
  });

});
