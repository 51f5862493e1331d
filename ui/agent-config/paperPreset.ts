// The paper full-auto preset with which new agents are made, and the model a new agent starts on.

import type { AgentConfig, AuthAccount } from "../runtime-client/types";
import { translate, type TranslateFn } from "../kit/i18n";
import { unlimitedCount, unlimitedUsd } from "../kit/format";

export const unlimitedDailySpendUsd = 100_000_000;
export const paperIntervalMs = 600_000;
export const paperMaxOrderUsd = 500;

export function noStrategyBindingText(t: TranslateFn = translate): string {
  return t("agentConfig.newAgent.noStrategyBinding");
}

export function addToAllowlist(skills: readonly string[], name: string): string[] {
  return skills.includes(name) ? [...skills] : [...skills, name];
}

export type PresetOutcome = { ok: true; agent: AgentConfig } | { ok: false; error: "noStrategyBinding" };

export function applyPaperFullAutoPreset(template: AgentConfig): PresetOutcome {
  if (!template.strategy) return { ok: false, error: "noStrategyBinding" };
  const agent = structuredClone(template);
  // The template comes switched off; an agent made to trade on its own must be switched on to do so.
  agent.enabled = true;
  agent.venue = "paper";
  agent.approvalMode = "auto";
  agent.disableAdvocate = true;
  agent.autonomy = {
    ...template.autonomy,
    enabled: true,
    intervalMs: paperIntervalMs,
    maxDailyRuns: unlimitedCount,
    maxDailyOrders: unlimitedCount,
    maxDailySpendUsd: unlimitedDailySpendUsd,
    maxDailyDiscoverySourceCalls: unlimitedCount,
  };
  agent.autoLimits = {
    ...template.autoLimits,
    maxOrderUsd: paperMaxOrderUsd,
    maxTotalExposureUsd: unlimitedUsd,
    maxDailyOrders: unlimitedCount,
  };
  agent.skills = addToAllowlist(template.skills ?? [], template.strategy.skill);
  return { ok: true, agent };
}

/** The first active credential as the agent's model ("" when it names none); none active gives none. */
export function activeCredentialLlm(accounts: readonly AuthAccount[]): AgentConfig["llm"] {
  const active = accounts.find((account) => account.active === true);
  return active ? { credId: active.credId, model: active.model ?? "" } : undefined;
}

/** A record with the model of the active credential bound, or without `llm` when none is active. */
export function withActiveCredential(agent: AgentConfig, accounts: readonly AuthAccount[]): AgentConfig {
  const llm = activeCredentialLlm(accounts);
  const { llm: _old, ...rest } = agent;
  return llm ? { ...rest, llm } : rest;
}

/** A record ready to write: `llm` without a credential is left out. */
export function withoutEmptyLlm(agent: AgentConfig): AgentConfig {
  if (agent.llm && agent.llm.credId !== "") return agent;
  const { llm: _dropped, ...rest } = agent;
  return rest;
}
