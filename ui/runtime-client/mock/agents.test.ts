import { afterEach, describe, expect, it, vi } from "vitest";
import { mockAgentTemplate, unlimitedUsd } from "./agents";
import { startTestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

describe("agent template", () => {
  it("makes paper agents unlimited and live agents capped", () => {
    const paper = mockAgentTemplate("p", 3, "paper");
    expect(paper).toMatchObject({ enabled: false, approvalMode: "auto", exit: { maxAutoLossUsd: unlimitedUsd } });
    expect(Object.keys(paper.strategy?.params ?? {})).toEqual(["sizeTierSmall", "maxBankrollFraction", "exitSlippagePct"]);
    const live = mockAgentTemplate("l", 4);
    expect(live).toMatchObject({
      venue: "polymarket",
      approvalMode: "manual",
      autoLimits: { maxOrderUsd: 10, maxTotalExposureUsd: 50, maxDailyOrders: 5 },
      strategy: { skill: "default-prediction" },
    });
    expect(live.strategy).not.toHaveProperty("params");
  });
});

describe("venue swap", () => {
  it.each([
    ["agent-macro", "paper", "venue swap polymarket -> paper refused: 7 open position(s) in polymarket — close or settle them first"],
    ["agent-sports", "polymarket", "venue swap predictfun -> polymarket refused: 2 open position(s) in predictfun — close or settle them first"],
  ])("refuses moving %s off a live venue while positions hold shares", async (agentId, venue, message) => {
    const rt = startTestRuntime();
    expect(await rt.refusal("agents.setVenue", { agentId, venue })).toBe(message);
    const agents = await rt.ask("config.getAgents");
    expect(agents.find((a: any) => a.agentId === agentId).venue).not.toBe(venue);
  });

  it("moves a paper agent with one warning, answers unchanged for the same venue, and frees live moves once flat", async () => {
    const rt = startTestRuntime();
    const moved = await rt.ask("agents.setVenue", { agentId: "agent-paper", venue: "polymarket" });
    expect(moved.changed).toBe(true);
    expect(moved.warnings).toEqual([
      "21 simulated position(s) left behind on paper — they stay on the paper exchange, but this agent no longer tracks them: they drop out of Positions, and hard stop-loss/take-profit no longer apply",
    ]);
    expect(await rt.ask("agents.setVenue", { agentId: "agent-macro", venue: "polymarket" })).toMatchObject({
      changed: false,
      warnings: [],
    });
    await rt.ask("positions.flatten", { agentId: "agent-macro" });
    expect(await rt.ask("agents.setVenue", { agentId: "agent-macro", venue: "paper" })).toMatchObject({
      changed: true,
      warnings: [],
    });
    expect(await rt.refusal("agents.setVenue", { agentId: "ghost", venue: "paper" })).toBe('unknown agent: "ghost"');
  });
});

describe("hiding and removing", () => {
  it("hides, shows hot, and removes only hidden agents", async () => {
    const rt = startTestRuntime();
    expect(await rt.refusal("agents.remove", { agentId: "agent-paper" })).toBe(
      'agent "agent-paper" is not hidden — only hidden agents can be removed permanently; hide it first',
    );
    expect(await rt.ask("agents.setHidden", { agentId: "agent-paper", hidden: true })).toEqual({
      agentId: "agent-paper",
      hidden: true,
    });
    expect((await rt.ask("config.getAgents"))[1]).toMatchObject({ hidden: true, enabled: false });
    expect(await rt.ask("agents.setHidden", { agentId: "agent-paper", hidden: true })).toEqual({
      agentId: "agent-paper",
      hidden: true,
    });
    expect(await rt.ask("agents.setHidden", { agentId: "agent-paper", hidden: false })).toEqual({
      agentId: "agent-paper",
      hidden: false,
      activation: { hot: true },
    });
    await rt.ask("agents.setHidden", { agentId: "agent-paper", hidden: true });
    expect(await rt.ask("agents.remove", { agentId: "agent-paper" })).toEqual({ agentId: "agent-paper", removed: true });
    expect((await rt.ask("config.getAgents")).map((a: any) => a.agentId)).not.toContain("agent-paper");
  });

  it("enables a restored agent again", async () => {
    const rt = startTestRuntime();
    await rt.ask("agents.setHidden", { agentId: "agent-paper", hidden: true });
    expect(await rt.ask("agents.setEnabled", { agentId: "agent-paper", enabled: true })).toEqual({ warnings: [] });
    expect((await rt.ask("config.getAgents"))[1]).toMatchObject({ hidden: true, enabled: true });
    expect(await rt.refusal("agents.setEnabled", { agentId: "nobody", enabled: true })).toBe('unknown agent: "nobody"');
  });

  it("refuses a duplicate agent id in setAgents", async () => {
    const rt = startTestRuntime();
    const a = mockAgentTemplate("twin", 0);
    expect(await rt.refusal("config.setAgents", { agents: [a, a] })).toBe("duplicate agentId: twin");
    expect(await rt.ask("config.setAgents", { agents: [a] })).toEqual({ agents: [a], warnings: [] });
  });
});

describe("strategy binding", () => {
  it("refuses an undeclared parameter and keeps the binding as it was", async () => {
    const rt = startTestRuntime();
    const before = await rt.ask("agents.strategyStatus", { agentId: "agent-macro" });
    expect(
      await rt.refusal("agents.setStrategy", {
        agentId: "agent-macro",
        strategy: { skill: "default-prediction", params: { cooldownHours: 2, leverage: 5 } },
      }),
    ).toBe("strategy-invalid: bad params: leverage: not declared by this strategy's manifest");
    expect(await rt.ask("agents.strategyStatus", { agentId: "agent-macro" })).toEqual(before);
  });

  it("reports defaults under the agent's own parameters, and unbinding", async () => {
    const rt = startTestRuntime();
    const status = await rt.ask("agents.strategyStatus", { agentId: "agent-macro" });
    expect(status).toMatchObject({ bound: true, skill: "default-prediction", buyOrderType: "GTC" });
    expect(status.params).toMatchObject({ sizeTierSmall: 4, cooldownHours: 12, averageDown: false });
    expect((await rt.ask("agents.strategyStatus", { agentId: "agent-paper" })).buyOrderType).toBe("FAK");
    await rt.ask("agents.setStrategy", { agentId: "agent-macro", strategy: null });
    expect(await rt.ask("agents.strategyStatus", { agentId: "agent-macro" })).toEqual({
      bound: false,
      problem: "strategy-missing: no strategy bound",
    });
    expect(await rt.refusal("agents.clearStrategyState", { agentId: "agent-paper", skill: "default-prediction" })).toBe(
      "refusing to clear the CURRENT binding's notebook for \"agent-paper\" — rebind or park first",
    );
  });
});

describe("autonomy", () => {
  it("stops one agent, then all with the controller, and resumes", async () => {
    const rt = startTestRuntime();
    await rt.ask("autonomy.stop", { agentId: "agent-macro" });
    let status = await rt.ask("autonomy.status");
    expect(status).toMatchObject({ globalStopped: false, controllerStopped: false });
    expect(status.agents[0]).toEqual({ agentId: "agent-macro", stopped: true });
    await rt.ask("autonomy.stop", null);
    expect(await rt.ask("autonomy.status")).toMatchObject({ globalStopped: true, controllerStopped: true });
    await rt.ask("autonomy.resume", { agentId: "exit-controller" });
    status = await rt.ask("autonomy.status");
    expect(status).toMatchObject({ globalStopped: true, controllerStopped: false });
    await rt.ask("autonomy.resume", null);
    expect((await rt.ask("autonomy.status")).agents.every((a: any) => !a.stopped)).toBe(true);
  });
});
