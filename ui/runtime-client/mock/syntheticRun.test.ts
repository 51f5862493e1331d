import { afterEach, describe, expect, it, vi } from "vitest";
import { roundCents } from "./context";
import { restoreMockState, snapshotMockState } from "./snapshot";
import { noModelError, runStepMs, sampleEveryMs, scheduleEveryMs, syntheticPrice } from "./syntheticRun";
import { startTestRuntime, type TestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

const agentId = "agent-own";
const walletIndex = 9;

/** Adds one paper agent of the user's own, on a wallet no fixture uses. */
async function addOwnAgent(rt: TestRuntime, changes: Record<string, unknown> = {}) {
  const agents = await rt.ask("config.getAgents");
  const template = await rt.ask("config.agentTemplate", { agentId, walletIndex, venue: "paper" });
  const agent = { ...template, name: "Own desk", enabled: true, llm: { credId: "openai:oauth", model: "gpt-5-mini" }, ...changes };
  await rt.ask("config.setAgents", { agents: [...agents, agent] });
  return agent;
}

const ownRows = (rows: any[]) => rows.filter((r) => r.agentId === agentId);

async function runToEnd(rt: TestRuntime) {
  await rt.ask("agent.start", { agentId, trigger: "user" });
  await vi.advanceTimersByTimeAsync(10 * runStepMs);
}

async function statusOf(rt: TestRuntime) {
  return (await rt.ask("agent.status")).find((s: any) => s.agentId === agentId);
}

describe("a Copilot run of the user's own paper agent", () => {
  it("asks before its order, then fills it on the paper venue with a position and P&L samples", async () => {
    const rt = startTestRuntime();
    await addOwnAgent(rt, { approvalMode: "manual" });
    const receiptsBefore = (await rt.ask("orders.list")).length;
    const positionsBefore = (await rt.ask("positions.list")).length;

    await rt.ask("agent.start", { agentId, trigger: "user" });
    expect((await statusOf(rt)).status).toBe("running");
    await vi.advanceTimersByTimeAsync(10 * runStepMs);

    const approval = ownRows(await rt.ask("approval.pending"))[0];
    expect(approval).toMatchObject({ title: "Approve order.place", allowedDecisions: ["allow-once", "deny"] });
    expect(rt.events).toContainEqual(expect.objectContaining({ type: "approval.requested", approvalId: approval.id, runId: approval.runId }));
    expect(ownRows(await rt.ask("orders.list"))).toEqual([]);
    expect((await statusOf(rt)).status).toBe("running");

    const run = await rt.ask("trace.getRun", { runId: approval.runId });
    expect(run.toolCalls.map((c: any) => c.tool)).toEqual(expect.arrayContaining(["markets.list", "web.search", "market.snapshot"]));
    expect(run.sourceCalls.length).toBeGreaterThan(0);
    expect(run.judgments.map((j: any) => j.verdict)).toEqual(["open", "pass"]);

    expect(await rt.ask("approval.resolve", { id: approval.id, decision: "allow-once" })).toEqual({ ok: true });
    const receipts = ownRows(await rt.ask("orders.list"));
    expect(receipts).toHaveLength(1);
    expect(receipts[0]).toMatchObject({ state: "submitted", side: "BUY", venue: "paper", runId: approval.runId });
    expect(receipts[0].filledShares).toBeGreaterThan(0);
    expect(await rt.ask("orders.list")).toHaveLength(receiptsBefore + 1);

    const positions = await rt.ask("positions.list", { agentId });
    expect(positions).toHaveLength(1);
    expect(positions[0]).toMatchObject({ marketId: receipts[0].marketId, outcome: "Yes", sharesHeld: receipts[0].filledShares });
    expect(await rt.ask("positions.list")).toHaveLength(positionsBefore + 1);

    const finished = await rt.ask("trace.getRun", { runId: approval.runId });
    expect(finished).toMatchObject({ outcome: "completed" });
    expect(finished.approvals[0]).toMatchObject({ decision: "allow-once", resolvedBy: "user:gui" });
    expect(finished.orderEvents[0]).toMatchObject({ kind: "placed", clientOrderId: receipts[0].clientOrderId });
    expect((await statusOf(rt)).status).toBe("registered");
    expect(await rt.ask("trace.forOrder", { clientOrderId: receipts[0].clientOrderId })).toMatchObject({ runId: approval.runId });

    // The samples follow the synthetic price of the held market as the clock goes on.
    await vi.advanceTimersByTimeAsync(0);
    rt.startSchedule();
    await vi.advanceTimersByTimeAsync(3 * sampleEveryMs);
    const series = await rt.ask("pnl.series", { agentId, bucketMs: sampleEveryMs, sinceMs: Date.now() - 3_600_000 });
    expect(series.points.length).toBeGreaterThanOrEqual(3);
    const last = series.points.at(-1);
    const price = syntheticPrice(positions[0].marketId, "Yes", last.t);
    expect(last.openValueUsd).toBeCloseTo(positions[0].sharesHeld * price, 1);
    expect(last.cashFlowUsd).toBe(-receipts[0].sizeUsd);

    // Sold, the proceeds come back as cash and nothing is held any more.
    const held = (await rt.ask("positions.list", { agentId }))[0];
    const sale = await rt.ask("position.close", { agentId, marketId: held.marketId, outcome: "Yes" });
    const after = (await rt.ask("pnl.series", { agentId, bucketMs: sampleEveryMs, sinceMs: Date.now() - 3_600_000 })).points.at(-1);
    expect(after).toMatchObject({ openValueUsd: 0, openCostUsd: 0, cashFlowUsd: roundCents(sale.sizeUsd - receipts[0].sizeUsd) });
  });

  it("places nothing when the approval is denied, and ends the run", async () => {
    const rt = startTestRuntime();
    await addOwnAgent(rt, { approvalMode: "manual" });
    await runToEnd(rt);
    const approval = ownRows(await rt.ask("approval.pending"))[0];
    await rt.ask("approval.resolve", { id: approval.id, decision: "deny" });
    expect(ownRows(await rt.ask("orders.list"))).toEqual([]);
    expect(await rt.ask("positions.list", { agentId })).toEqual([]);
    expect((await rt.ask("trace.getRun", { runId: approval.runId })).finishedAt).toBeDefined();
  });

  it("still fills the order when the approval is decided after a restart", async () => {
    let rt = startTestRuntime();
    await addOwnAgent(rt, { approvalMode: "manual" });
    await runToEnd(rt);
    const text = snapshotMockState(rt.state);
    rt = startTestRuntime({ state: restoreMockState(text, Date.now()), now: false });
    const approval = ownRows(await rt.ask("approval.pending"))[0];
    await rt.ask("approval.resolve", { id: approval.id, decision: "allow-once" });
    expect(ownRows(await rt.ask("orders.list"))).toHaveLength(1);
    expect(await rt.ask("positions.list", { agentId })).toHaveLength(1);
  });
});

describe("an Auto run", () => {
  it.each([
    ["inside its limits", { maxOrderUsd: 50, maxTotalExposureUsd: 500, maxDailyOrders: 5 }, "submitted", []],
    ["above its order limit", { maxOrderUsd: 2, maxTotalExposureUsd: 500, maxDailyOrders: 5 }, "blocked", ["maxOrderUsd"]],
    ["above its exposure limit", { maxOrderUsd: 50, maxTotalExposureUsd: 3, maxDailyOrders: 5 }, "blocked", ["maxTotalExposureUsd"]],
    ["at its daily order count", { maxOrderUsd: 50, maxTotalExposureUsd: 500, maxDailyOrders: 0 }, "blocked", ["maxDailyOrders"]],
  ])("%s: the order is %s", async (_case, autoLimits, state, limits) => {
    const rt = startTestRuntime();
    await addOwnAgent(rt, { approvalMode: "auto", autoLimits });
    await runToEnd(rt);
    expect(ownRows(await rt.ask("approval.pending"))).toEqual([]);
    const receipts = ownRows(await rt.ask("orders.list"));
    expect(receipts.map((r) => r.state)).toEqual([state]);
    for (const limit of limits) expect(receipts[0].gateReasons.join(" ")).toContain(limit);
    expect(await rt.ask("positions.list", { agentId })).toHaveLength(state === "submitted" ? 1 : 0);
    const run = await rt.ask("trace.getRun", { runId: receipts[0].runId });
    expect(run.gateEvaluations[0].proceed).toBe(state === "submitted");
    expect(run.outcome).toBe("completed");
  });
});

describe("runs that do not trade", () => {
  it("ends in error, with its error, when the agent has no model", async () => {
    const rt = startTestRuntime();
    const agent = await addOwnAgent(rt);
    const agents = (await rt.ask("config.getAgents")).map((a: any) => (a.agentId === agentId ? { ...agent, llm: undefined } : a));
    await rt.ask("config.setAgents", { agents });
    await runToEnd(rt);
    expect(await statusOf(rt)).toMatchObject({ status: "error", lastError: noModelError(agentId) });
    const results = await rt.ask("agent.results", { agentId });
    expect(results[0]).toMatchObject({ isError: true, text: noModelError(agentId) });
    expect(ownRows(await rt.ask("orders.list"))).toEqual([]);
  });

  it("leaves a live-venue agent alone and refuses an unknown one", async () => {
    const rt = startTestRuntime();
    const runs = (await rt.ask("trace.listRuns")).length;
    await rt.ask("agent.start", { agentId: "agent-macro", trigger: "user" });
    await vi.advanceTimersByTimeAsync(10 * runStepMs);
    expect(await rt.ask("trace.listRuns")).toHaveLength(runs);
    expect(await rt.refusal("agent.start", { agentId: "ghost" })).toBe('unknown agent: "ghost"');
  });
});

describe("the slow schedule", () => {
  it("runs an agent whose loop is on at most once per interval, and not while it is stopped", async () => {
    const rt = startTestRuntime();
    await addOwnAgent(rt, { approvalMode: "auto", autonomy: { enabled: true, intervalMs: 60_000 } });
    const ownRuns = async () => ownRows(await rt.ask("trace.listRuns")).length;
    rt.startSchedule();
    // Seen at the first tick, it waits one interval from there.
    await vi.advanceTimersByTimeAsync(sampleEveryMs + 10 * runStepMs);
    expect(await ownRuns()).toBe(0);
    await vi.advanceTimersByTimeAsync(scheduleEveryMs);
    expect(await ownRuns()).toBe(1);
    await vi.advanceTimersByTimeAsync(scheduleEveryMs - 2 * sampleEveryMs);
    expect(await ownRuns()).toBe(1);
    await vi.advanceTimersByTimeAsync(2 * sampleEveryMs);
    expect(await ownRuns()).toBe(2);
    await rt.ask("autonomy.stop", { agentId });
    await vi.advanceTimersByTimeAsync(2 * scheduleEveryMs);
    expect(await ownRuns()).toBe(2);
  });
});
