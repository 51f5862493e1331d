// Agents, their strategies and autonomy, the agents' status rows, approvals and questions.

import { newestWindow, refuse, type HandlerTable, type MockContext, type Params } from "./context";
import { defaultStrategyFacts, mockAgentUsage, mockRunResults } from "./agentFixtures";
import { ofAgent } from "./markets";
import { workspaceRunResults } from "./workspaceTraceFixtures";
import { startSyntheticRun, syntheticStatus } from "./syntheticRun";
import { dropOrphanRecords, ofKnownAgents } from "./orphans";
import type { AgentConfig } from "../types";

/** The amount that means "no limit" (the formatters show it as unlimited). */
export const unlimitedUsd = 10_000_000_000;

/** The longest agent name the runtime keeps, in characters. */
export const maxAgentNameChars = 64;

// The mock keeps whatever a caller stored on an agent, and takes any venue name it is given.
export type MockAgent = Omit<AgentConfig, "venue"> & { venue: string; [field: string]: unknown };

export type MockAgentsState = {
  agents: MockAgent[];
  stopped: Set<string>;
  controllerStopped: boolean;
  /** Which agent sat on which wallet index, oldest first; only ever appended to. */
  assignments?: MockAssignment[];
};

export type MockAssignment = { agentId: string; walletIndex: number; walletId?: string; at: number };

/** Appends a row for every agent whose latest row names another index or another seed. */
export function recordAssignments(ctx: MockContext): MockAssignment[] {
  const history = (ctx.state.agents.assignments ??= []);
  const address = ctx.state.wallet.hasWallet ? ctx.state.wallet.tradingAddress : undefined;
  const walletId = address?.toLowerCase();
  const now = ctx.clock.now();
  for (const agent of ctx.state.agents.agents) {
    const latest = history.filter((row) => row.agentId === agent.agentId).at(-1);
    if (latest && latest.walletIndex === agent.walletIndex && latest.walletId === walletId) continue;
    history.push({ agentId: agent.agentId, walletIndex: agent.walletIndex, ...(walletId ? { walletId } : {}), at: now });
  }
  return history;
}

export function mockAgentTemplate(agentId: string, walletIndex: number, venue = "polymarket"): MockAgent {
  const base = {
    agentId,
    walletIndex,
    enabled: false,
    venue,
    research: { sourceIds: [], fetch: { enabled: false } },
    skills: ["default-prediction"],
  };
  if (venue === "paper") {
    return {
      ...base,
      approvalMode: "auto",
      autoLimits: { maxOrderUsd: unlimitedUsd, maxTotalExposureUsd: unlimitedUsd, maxDailyOrders: unlimitedUsd },
      exit: { maxAutoLossUsd: unlimitedUsd },
      autonomy: {
        enabled: false,
        intervalMs: 900_000,
        maxDailyRuns: unlimitedUsd,
        maxDailyOrders: unlimitedUsd,
        maxDailySpendUsd: unlimitedUsd,
        maxDailyDiscoverySourceCalls: unlimitedUsd,
      },
      strategy: {
        skill: "default-prediction",
        params: { sizeTierSmall: 5, maxBankrollFraction: 0.2, exitSlippagePct: 3 },
      },
    };
  }
  return {
    ...base,
    approvalMode: "manual",
    autoLimits: { maxOrderUsd: 10, maxTotalExposureUsd: 50, maxDailyOrders: 5 },
    exit: { maxAutoLossUsd: 25 },
    autonomy: {
      enabled: false,
      intervalMs: 900_000,
      maxDailyRuns: 24,
      maxDailyOrders: 5,
      maxDailySpendUsd: 50,
      maxDailyDiscoverySourceCalls: 20,
    },
    strategy: { skill: "default-prediction" },
  };
}

export function createAgentsState(): MockAgentsState {
  const polymarket = mockAgentTemplate("agent-macro", 0);
  Object.assign(polymarket, {
    name: "Macro watcher",
    enabled: true,
    llm: { credId: "openai:oauth", model: "gpt-5-mini" },
    research: { sourceIds: ["web-search"], fetch: { enabled: true } },
    skills: ["default-prediction", "news-digest"],
    strategy: { skill: "default-prediction", params: { sizeTierSmall: 4, cooldownHours: 12 } },
    instructions: "Trade only macro-economic markets that resolve within 30 days.",
  });
  const paper = mockAgentTemplate("agent-paper", 1, "paper");
  Object.assign(paper, { name: "Paper practice", enabled: true });
  paper.autonomy.enabled = true;
  const predict = mockAgentTemplate("agent-sports", 2, "predictfun");
  Object.assign(predict, { name: "Sports desk", enabled: true });
  const election = mockAgentTemplate("agent-election", 3);
  Object.assign(election, {
    name: "Election desk",
    enabled: true,
    llm: { credId: "openai:oauth", model: "gpt-5" },
    instructions: "Follow the polls; never hold more than $20 in one race.",
  });
  election.autonomy.enabled = true;
  const momentum = mockAgentTemplate("agent-momentum", 4, "paper");
  Object.assign(momentum, { name: "Paper momentum", enabled: true });
  const retired = mockAgentTemplate("agent-retired", 5);
  Object.assign(retired, { name: "Retired crypto bot", hidden: true });
  return {
    agents: [polymarket, paper, predict, election, momentum, retired],
    stopped: new Set(),
    controllerStopped: false,
  };
}

/** A name the runtime would not keep is refused whole, so nothing is cut without the user seeing it. */
function checkName(agent: MockAgent): void {
  const name = agent.name;
  if (name === undefined || name === null) return;
  if (typeof name !== "string") refuse(`agent ${agentIdText(agent.agentId)}: name must be a text`);
  const length = Array.from(name).length;
  if (length > maxAgentNameChars) {
    refuse(`agent ${agentIdText(agent.agentId)}: name is ${length} characters long — at most ${maxAgentNameChars} are allowed`);
  }
}

function agentIdText(id: unknown): string {
  return JSON.stringify(id) ?? String(id);
}

export function requireAgent(ctx: MockContext, agentId: unknown): MockAgent {
  return ctx.state.agents.agents.find((a) => a.agentId === agentId) ?? refuse(`unknown agent: ${agentIdText(agentId)}`);
}

/** One status row per agent: its last run, and the error that run ended with, if any. */
function agentStatusRows(ctx: MockContext) {
  const runs = ctx.state.markets.runs;
  return ctx.state.agents.agents.map((agent) => {
    const last = runs.filter((r) => r.agentId === agent.agentId).sort((a, b) => b.startedAt - a.startedAt)[0];
    const idle = last?.outcome === "error" ? "error" : agent.enabled ? "registered" : "disabled";
    return {
      agentId: agent.agentId,
      status: syntheticStatus(ctx, agent.agentId) ?? idle,
      lastRunAt: last ? (last.finishedAt ?? last.startedAt) : null,
      lastError: last?.outcome === "error" ? String(last.reason ?? "run failed") : null,
    };
  });
}

function stopOrResume(ctx: MockContext, params: Params, stopped: boolean) {
  const state = ctx.state.agents;
  const agentId = params?.agentId;
  const all = agentId === undefined || agentId === null;
  if (all || agentId === "exit-controller") state.controllerStopped = stopped;
  const ids = all ? state.agents.map((a) => a.agentId) : [String(agentId)];
  for (const id of ids) {
    if (stopped) state.stopped.add(id);
    else state.stopped.delete(id);
  }
  return { ok: true };
}

/** Positions holding shares on the agent's own wallet. */
export function countHeldPositions(ctx: MockContext, agent: MockAgent): number {
  return ctx.state.markets.positions.filter((p) => p.walletIndex === agent.walletIndex && p.sharesHeld > 0).length;
}

function setVenue(ctx: MockContext, params: Params) {
  const agent = requireAgent(ctx, params.agentId);
  const venue = String(params.venue);
  const old = agent.venue;
  if (venue === old) return { agent, changed: false, warnings: [] };
  const held = countHeldPositions(ctx, agent);
  if (held > 0 && old !== "paper") {
    refuse(`venue swap ${old} -> ${venue} refused: ${held} open position(s) in ${old} — close or settle them first`);
  }
  agent.venue = venue;
  const warnings =
    held > 0
      ? [
          `${held} simulated position(s) left behind on paper — they stay on the paper exchange, but this agent no longer tracks them: they drop out of Positions, and hard stop-loss/take-profit no longer apply`,
        ]
      : [];
  return { agent, changed: true, warnings };
}

function setHidden(ctx: MockContext, params: Params) {
  const agent = requireAgent(ctx, params.agentId);
  const hidden = params.hidden === true;
  if ((agent.hidden === true) === hidden) return { agentId: agent.agentId, hidden };
  if (hidden) {
    agent.hidden = true;
    agent.enabled = false;
    return { agentId: agent.agentId, hidden: true };
  }
  delete agent.hidden;
  return { agentId: agent.agentId, hidden: false, activation: { hot: true } };
}

function setStrategy(ctx: MockContext, params: Params) {
  const agent = requireAgent(ctx, params.agentId);
  const strategy = params.strategy;
  if (strategy === null) {
    delete agent.strategy;
    return { agent, warnings: [] };
  }
  const declared = defaultStrategyFacts.params;
  const overrides: Record<string, unknown> = strategy?.params ?? {};
  for (const name of Object.keys(overrides)) {
    if (!Object.prototype.hasOwnProperty.call(declared, name)) {
      refuse(`strategy-invalid: bad params: ${name}: not declared by this strategy's manifest`);
    }
  }
  agent.strategy = { skill: String(strategy.skill), ...(strategy.params ? { params: { ...overrides } } : {}) };
  return { agent, warnings: [] };
}

function strategyStatus(ctx: MockContext, params: Params) {
  const agent = requireAgent(ctx, params.agentId);
  if (!agent.strategy) return { bound: false, problem: "strategy-missing: no strategy bound" };
  const defaults = Object.fromEntries(
    Object.entries(defaultStrategyFacts.params).map(([name, declaration]) => [name, declaration.default]),
  );
  return {
    bound: true,
    skill: agent.strategy.skill,
    params: { ...defaults, ...(agent.strategy.params ?? {}) },
    buyOrderType: agent.venue === "paper" ? "FAK" : "GTC",
  };
}

export function agentHandlers(ctx: MockContext): HandlerTable {
  const state = () => ctx.state.agents;
  return {
    "config.getAgents": () => state().agents,
    "config.setAgents": (params) => {
      const agents: MockAgent[] = params.agents;
      if (!Array.isArray(agents)) refuse("config.setAgents needs { agents: AgentConfig[] }");
      const seen = new Set<string>();
      for (const agent of agents) {
        if (seen.has(agent.agentId)) refuse(`duplicate agentId: ${agent.agentId}`);
        seen.add(agent.agentId);
        checkName(agent);
      }
      const before = state().agents;
      state().agents = structuredClone(agents);
      recordAssignments(ctx);
      dropOrphanRecords(ctx, before);
      return { agents: state().agents, warnings: [] };
    },
    "config.agentTemplate": (params) =>
      mockAgentTemplate(String(params.agentId), Number(params.walletIndex), params.venue ?? undefined),
    "config.getWalletAssignments": () => structuredClone(recordAssignments(ctx)),
    "agents.setVenue": (params) => setVenue(ctx, params),
    "agents.setHidden": (params) => setHidden(ctx, params),
    "agents.setEnabled": (params) => {
      const agent = requireAgent(ctx, params.agentId);
      agent.enabled = params.enabled === true;
      return { warnings: [] };
    },
    "agents.remove": (params) => {
      const agent = requireAgent(ctx, params.agentId);
      if (agent.hidden !== true) {
        refuse(`agent "${agent.agentId}" is not hidden — only hidden agents can be removed permanently; hide it first`);
      }
      state().agents = state().agents.filter((a) => a !== agent);
      dropOrphanRecords(ctx);
      return { agentId: agent.agentId, removed: true };
    },
    "agents.strategyStatus": (params) => strategyStatus(ctx, params),
    "agents.setStrategy": (params) => setStrategy(ctx, params),
    "agents.clearStrategyState": (params) => {
      const agent = state().agents.find((a) => a.agentId === params.agentId);
      if (agent?.strategy && agent.strategy.skill === params.skill) {
        refuse(`refusing to clear the CURRENT binding's notebook for "${String(params.agentId)}" — rebind or park first`);
      }
      return { removed: true };
    },
    "skills.strategyFacts": () => defaultStrategyFacts,
    "autonomy.status": () => {
      const { agents, stopped, controllerStopped } = state();
      return {
        globalStopped: agents.length > 0 && agents.every((a) => stopped.has(a.agentId)),
        controllerStopped,
        agents: agents.map((a) => ({ agentId: a.agentId, stopped: stopped.has(a.agentId) })),
      };
    },
    "autonomy.stop": (params) => stopOrResume(ctx, params, true),
    "autonomy.resume": (params) => stopOrResume(ctx, params, false),
    "agent.status": () => agentStatusRows(ctx),
    "agent.results": (params) => {
      const now = ctx.clock.now();
      const fixed = ctx.state.fixtures ? ofKnownAgents(ctx, [...mockRunResults(now), ...workspaceRunResults(now)]) : [];
      const rows = ofAgent(ctx, [...fixed, ...(ctx.state.synthetic.results as typeof fixed)], params);
      // A run still in progress has no time yet and counts as the newest.
      return newestWindow(rows, (r) => r.at ?? Number.POSITIVE_INFINITY, params);
    },
    "agent.usage": () =>
      state()
        .agents.filter((a) => ctx.state.fixtures && mockAgentUsage[a.agentId])
        .map((a) => ({ agentId: a.agentId, ...mockAgentUsage[a.agentId] })),
    "agent.start": (params) => {
      const agent = requireAgent(ctx, params?.agentId);
      startSyntheticRun(ctx, agent.agentId, typeof params.trigger === "string" ? params.trigger : "user");
      return { messageId: 1 };
    },
    "sources.usage": () => null,
  };
}
