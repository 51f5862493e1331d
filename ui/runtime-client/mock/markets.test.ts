import { afterEach, describe, expect, it, vi } from "vitest";
import { startTestRuntime } from "./testing";
import { maxPnlPoints } from "./venues";

afterEach(() => {
  vi.useRealTimers();
});

const fed = { agentId: "agent-macro", marketId: "0xmkt-fed-june", outcome: "Yes" };
const macro = { agentId: "agent-macro" };

describe("position.close", () => {
  it.each([
    [{ closeMode: "shares", shares: 5 }, 5, 11.1],
    [{ closeMode: "fraction", fraction: 0.5 }, 8.05, 8.05],
    [{ closeMode: "shares", shares: 100 }, 16.1, null],
    [{ closeMode: "fraction", fraction: 1.5 }, 16.1, null],
    [{ closeMode: "shares", shares: -5 }, 0, 16.1],
    [{ closeMode: "shares" }, 0, 16.1],
    [{}, 16.1, null],
  ])("%j sells %s of 16.1 shares and leaves %s", async (request, sold, remaining) => {
    const rt = startTestRuntime();
    const receipt = await rt.ask("position.close", { ...fed, ...request });
    expect(receipt).toMatchObject({ state: "submitted", side: "SELL", priceUsd: 0.41, clientOrderId: "mock-close-0xmkt-fed-june" });
    expect(receipt.sizeUsd).toBe(Math.round(sold * 0.41 * 100) / 100);
    const left = (await rt.ask("positions.list", macro)).find((p: any) => p.marketId === fed.marketId);
    if (remaining === null) {
      expect(left).toBeUndefined();
    } else {
      expect(left.sharesHeld).toBe(remaining);
      expect(left.currentValueUsd).toBe(Math.round(remaining * 0.41 * 100) / 100);
    }
  });

  it("refuses shares or fraction under closeMode all, and an unknown mode", async () => {
    const rt = startTestRuntime();
    expect(await rt.refusal("position.close", { ...fed, fraction: 0.5 })).toBe(
      "shares/fraction require an explicit closeMode ('shares' or 'fraction') — refusing to guess: closeMode 'all' ignores them and would sell the WHOLE position",
    );
    expect(await rt.refusal("position.close", { ...fed, closeMode: "half" })).toMatch(/^unknown closeMode "half"/);
    expect((await rt.ask("positions.list", macro))[0].sharesHeld).toBe(16.1);
  });

  it("answers a blocked receipt for a market without a position", async () => {
    const rt = startTestRuntime();
    expect(await rt.ask("position.close", { marketId: "0xnone", outcome: "No" })).toMatchObject({
      state: "blocked",
      sizeUsd: 0,
      gateReasons: ["no position found for 0xnone (No)"],
    });
  });
});

describe("positions.flatten", () => {
  it("closes every position on the agent's wallet, leaves the others, and stops that agent's autonomy", async () => {
    const rt = startTestRuntime();
    const before = await rt.ask("positions.list");
    const result = await rt.ask("positions.flatten", { agentId: "agent-macro" });
    expect(result).toMatchObject({ agentId: "agent-macro", disarmed: true, killed: true, failed: [], redeemed: [] });
    const own = before.filter((p: any) => p.walletIndex === 0);
    expect(result.closed.map((c: any) => c.marketId)).toEqual(own.map((p: any) => p.marketId));
    expect(result.closed[0]).toEqual({
      marketId: "0xmkt-fed-june",
      outcome: "Yes",
      shares: 16.1,
      filledShares: 16.1,
      clientOrderId: "mock-flatten-0xmkt-fed-june",
      state: "submitted",
    });
    expect(await rt.ask("positions.list", { agentId: "agent-macro" })).toEqual([]);
    expect(await rt.ask("positions.list")).toHaveLength(before.length - own.length);
    const autonomy = await rt.ask("autonomy.status");
    expect(autonomy.agents.filter((a: any) => a.stopped).map((a: any) => a.agentId)).toEqual(["agent-macro"]);
  });

  it.each([
    [null, "positions.flatten requires { agentId: string } — there is no fleet-wide form"],
    [{ agentId: "ghost" }, "no such agent: ghost"],
  ])("refuses %j", async (params, message) => {
    const rt = startTestRuntime();
    const before = await rt.ask("positions.list");
    expect(await rt.refusal("positions.flatten", params)).toBe(message);
    expect(await rt.ask("positions.list")).toEqual(before);
  });
});

describe("orders.page", () => {
  it("filters by state but counts every state of the agent's receipts", async () => {
    const rt = startTestRuntime();
    const page = await rt.ask("orders.page", { agentId: "agent-macro", state: "blocked" });
    expect(page.rows.map((r: any) => r.clientOrderId)).toEqual(["mock-order-3"]);
    expect(page.total).toBe(6);
    expect(page.counts).toEqual({ submitted: 3, blocked: 1, rejected: 1, failed: 1 });
    const all = await rt.ask("orders.page", { state: "blocked" });
    expect(all.rows.map((r: any) => r.clientOrderId)).toEqual(["mock-order-3", "mock-order-8"]);
  });

  it("pages one agent's receipts newest first", async () => {
    const rt = startTestRuntime();
    const page = await rt.ask("orders.page", { agentId: "agent-macro", limit: 2, offset: 1 });
    expect(page.rows.map((r: any) => r.clientOrderId)).toEqual(["mock-order-3", "mock-order-4"]);
    expect(page.total).toBe(6);
    expect(page.counts).toEqual({ submitted: 3, blocked: 1, rejected: 1, failed: 1 });
  });
});

describe("traces", () => {
  it("lists runs newest first and finds a run by the order it placed", async () => {
    const rt = startTestRuntime();
    const runs = await rt.ask("trace.listRuns", { limit: 10 });
    expect(runs.map((r: any) => r.runId)).toEqual([
      "mock-run-macro-live",
      "mock-run-3",
      "mock-run-2",
      "mock-run-5",
      "mock-run-macro-gate",
      "mock-run-1",
      "mock-run-4",
    ]);
    expect(runs[2]).toMatchObject({ toolCallCount: 3, orderCount: 1, judgmentCount: 1, outcome: "completed" });
    // The run in progress has neither an outcome nor an end yet.
    expect(runs[0]).not.toHaveProperty("outcome");
    expect(runs[0]).not.toHaveProperty("finishedAt");
    expect(runs[6]).toMatchObject({ outcome: "error", reason: expect.stringMatching(/^out of credit/) });
    expect(await rt.ask("trace.forOrder", { clientOrderId: "mock-order-1" })).toMatchObject({ runId: "mock-run-2" });
    // A blocked receipt without a run id is found through its order event; a rejected one has no trace.
    expect(await rt.ask("trace.forOrder", { clientOrderId: "mock-order-3" })).toMatchObject({ runId: "mock-run-macro-gate" });
    expect(await rt.ask("trace.forOrder", { clientOrderId: "mock-order-4" })).toBeNull();
    expect(await rt.ask("trace.forOrder", { clientOrderId: "nope" })).toBeNull();
    expect(await rt.ask("trace.getRun", { runId: "gone" })).toBeNull();
  });
});

describe("pnl.series", () => {
  it.each([[{ sinceMs: 0 }], [{ sinceMs: 0, bucketMs: 0 }], [{ sinceMs: 0, bucketMs: -60_000 }], [{ sinceMs: 0, bucketMs: "3600000" }]])(
    "refuses a missing, zero or negative bucket: %j",
    async (params) => {
      const rt = startTestRuntime();
      expect(await rt.refusal("pnl.series", params)).toBe("pnl.series needs a positive bucketMs");
    },
  );

  it("walks whole buckets from the first one not before sinceMs, skipping the 12-hour hole", async () => {
    const rt = startTestRuntime();
    const hour = 3_600_000;
    const sinceMs = Date.now() - 5 * 24 * hour + 1;
    const series = await rt.ask("pnl.series", { sinceMs, bucketMs: hour });
    const now = Date.now();
    const ts: number[] = series.points.map((p: any) => p.t);
    expect(ts.every((t) => t % hour === 0)).toBe(true);
    expect(ts[0]).toBeGreaterThanOrEqual(sinceMs);
    expect(ts.at(-1)).toBeLessThanOrEqual(now);
    const holeStart = now - 3 * 24 * hour;
    expect(ts.some((t) => t >= holeStart && t < holeStart + 12 * hour)).toBe(false);
    expect(ts.length).toBe(5 * 24 - 12);
    expect(series).toMatchObject({ bucketMs: hour, partialBuckets: 2, sharedWith: [] });
    expect(series.uncoveredWallets).toEqual([{ walletIndex: 2, venues: ["predictfun"], reason: "no-activity-read" }]);
  });

  it("has one 40-minute hole in the last day, the paper agent's short record and the predict.fun wallet uncovered", async () => {
    const rt = startTestRuntime();
    const quarter = 15 * 60_000;
    const day = 24 * 3_600_000;
    const steps = (points: { t: number }[]) => points.slice(1).map((p, i) => p.t - points[i]!.t);
    const fleet = await rt.ask("pnl.series", { sinceMs: Date.now() - day, bucketMs: quarter });
    expect(steps(fleet.points).filter((step) => step !== quarter)).toEqual([3 * quarter]);
    const hourly = await rt.ask("pnl.series", { sinceMs: Date.now() - day, bucketMs: 4 * quarter });
    expect(steps(hourly.points).every((step) => step === 4 * quarter)).toBe(true);

    const paper = await rt.ask("pnl.series", { sinceMs: Date.now() - 7 * day, bucketMs: 4 * quarter, agentId: "agent-paper" });
    expect(Math.abs(paper.firstSampleAt - (Date.now() - 2 * day))).toBeLessThan(60_000);
    expect(paper.points[0].t).toBeGreaterThanOrEqual(paper.firstSampleAt);
    expect(paper.uncoveredWallets).toEqual([]);
    const sports = await rt.ask("pnl.series", { sinceMs: Date.now() - day, bucketMs: quarter, agentId: "agent-sports" });
    expect(sports.uncoveredWallets).toEqual([{ walletIndex: 2, venues: ["predictfun"], reason: "no-activity-read" }]);
  });

  it("caps a tiny bucket over a long range to the newest points", async () => {
    const rt = startTestRuntime();
    const series = await rt.ask("pnl.series", { sinceMs: 0, bucketMs: 1, agentId: "agent-macro" });
    expect(series.points).toHaveLength(maxPnlPoints);
    expect(series.points.at(-1).t).toBe(Date.now());
    expect(series.uncoveredWallets).toEqual([]);
  });

  it("ends for a bucket far below a millisecond", async () => {
    const rt = startTestRuntime();
    const series = await rt.ask("pnl.series", { sinceMs: 0, bucketMs: 1e-7 });
    expect(series.points.length).toBeGreaterThan(0);
    expect(series.points.length).toBeLessThanOrEqual(maxPnlPoints);
  });
});

describe("venue wallets", () => {
  it("lists visible agents' indexes with the unclaimed one, and sums exposure over all agents", async () => {
    const rt = startTestRuntime();
    await rt.ask("agents.setHidden", { agentId: "agent-sports", hidden: true });
    const venues = await rt.ask("venue.wallets");
    expect(venues.wallets.map((w: any) => [w.walletIndex, w.agentIds, w.orphaned, w.venues])).toEqual([
      [0, ["agent-macro"], false, ["polymarket"]],
      [1, ["agent-paper"], false, ["paper"]],
      [3, ["agent-election"], false, ["polymarket"]],
      [4, ["agent-momentum"], false, ["paper"]],
      [6, [], true, ["paper", "polymarket"]],
    ]);
    // Two paper agents have no exposure limit: the whole is unlimited, never a sum with them in it.
    expect(venues.aggregateExposureCeilingUsd).toBe(10_000_000_000);
    // Only Polymarket agents' indexes (and the unclaimed one) have Polymarket deposit wallets.
    const poly = await rt.ask("polymarket.wallets");
    expect(poly.wallets.map((w: any) => w.walletIndex)).toEqual([0, 3, 5, 6]);
    expect(poly.wallets[2].owner).toBe(`0x${"5".padStart(40, "1")}`);
  });

  it("redeems only with a relayer key, once", async () => {
    const rt = startTestRuntime();
    Object.assign(rt.state.wallet, { hasWallet: true, unlocked: true });
    expect(await rt.ask("polymarket.redeem", { agentId: "agent-macro" })).toEqual({
      ok: false,
      error: "no relayer key configured",
    });
    expect(await rt.ask("polymarket.setRelayerKey", { key: "k", walletIndex: 0 })).toEqual({ present: true });
    expect((await rt.ask("polymarket.redeem", { agentId: "agent-macro" })).ok).toBe(true);
    expect(await rt.ask("polymarket.redeemableSummary", null)).toMatchObject({ entries: [], totalUsd: 0 });
    expect(await rt.refusal("polymarket.account", { agentId: "ghost" })).toBe('unknown agent "ghost"');
  });

  it("setPredictfun with only a key keeps the network and its URL", async () => {
    const rt = startTestRuntime();
    const testnet = await rt.ask("config.setPredictfun", { network: "testnet" });
    const keyed = await rt.ask("config.setPredictfun", { apiKey: "secret" });
    expect(keyed).toEqual({ ...testnet, hasApiKey: true });
    expect(JSON.stringify(keyed)).not.toContain("secret");
  });

  it("setPredictfun keeps a given base URL until a save without one returns to the network's", async () => {
    const rt = startTestRuntime();
    const main = await rt.ask("config.getPredictfun");
    const custom = await rt.ask("config.setPredictfun", { network: "mainnet", baseUrl: " https://pf.example/api " });
    expect(custom.baseUrl).toBe("https://pf.example/api");
    expect((await rt.ask("config.setPredictfun", { apiKey: "k" })).baseUrl).toBe("https://pf.example/api");
    expect((await rt.ask("config.setPredictfun", { network: "mainnet", baseUrl: "" })).baseUrl).toBe(main.baseUrl);
  });

  it("registers a paper wallet once and reports its token", async () => {
    const rt = startTestRuntime();
    expect(await rt.ask("paper.register", { agentId: "agent-paper" })).toEqual({ walletIndex: 1, registered: true, hasToken: true });
    expect(await rt.ask("paper.register", { agentId: "agent-paper" })).toMatchObject({ registered: false });
    expect((await rt.ask("config.getPaper")).wallets).toEqual([
      { walletIndex: 1, hasToken: true },
      { walletIndex: 4, hasToken: false },
    ]);
  });
});

describe("topic domains", () => {
  it("answers the known domains asked for, in that order, with labels and tags", async () => {
    const rt = startTestRuntime();
    const domains = await rt.ask("topics.domains", { domains: ["geopolitics", "no-such-domain", "politics"] });
    expect(domains.map((d: any) => [d.slug, d.label])).toEqual([
      ["geopolitics", "Geopolitics"],
      ["politics", "Politics"],
    ]);
    // One tag belongs to both domains, with its own count in each.
    const elections = domains.map((d: any) => d.tags.find((t: any) => t.slug === "elections")?.activeEventsCount);
    expect(elections).toEqual([19, 42]);
  });
});
