// Test helpers of the agent configuration views: agent records, and a scripted client that answers each
// runtime method from a handler and records every call.

import { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig } from "../runtime-client/types";

export function agentRecord(agentId: string, extra: Partial<AgentConfig> = {}): AgentConfig {
  return {
    agentId,
    walletIndex: 0,
    enabled: true,
    venue: "paper",
    approvalMode: "auto",
    autoLimits: { maxOrderUsd: 10, maxTotalExposureUsd: 50, maxDailyOrders: 5 },
    exit: { maxAutoLossUsd: 25 },
    autonomy: {
      enabled: true,
      intervalMs: 900_000,
      maxDailyRuns: 24,
      maxDailyOrders: 5,
      maxDailySpendUsd: 50,
      maxDailyDiscoverySourceCalls: 20,
    },
    research: { sourceIds: [], fetch: { enabled: false } },
    skills: ["default-prediction"],
    strategy: { skill: "default-prediction" },
    ...extra,
  };
}

export type ScriptedCall = { method: string; params: any };
export type ScriptHandler = (params: any, calls: ScriptedCall[]) => unknown;

/** A client whose methods answer from `script`; a method without a handler is refused by name. */
export function scriptedClient(script: Record<string, ScriptHandler>) {
  const calls: ScriptedCall[] = [];
  const client = new SidecarClient(async (method, params) => {
    calls.push({ method, params: structuredClone(params) });
    const handler = script[method];
    if (!handler) throw new Error(`no handler for ${method}`);
    return structuredClone(await handler(params, calls));
  });
  return { client, calls, methods: () => calls.map((call) => call.method) };
}

/** A runtime that keeps one agent list and writes it on `config.setAgents`, like the real one. */
export function agentListRuntime(initial: AgentConfig[], extra: Record<string, ScriptHandler> = {}) {
  let agents = structuredClone(initial);
  const scripted = scriptedClient({
    "config.getAgents": () => agents,
    "config.setAgents": (params: { agents: AgentConfig[] }) => {
      agents = structuredClone(params.agents);
      return { agents, warnings: [] };
    },
    ...extra,
  });
  return {
    ...scripted,
    agents: () => agents,
    setAgents: (next: AgentConfig[]) => void (agents = structuredClone(next)),
  };
}
