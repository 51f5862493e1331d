// The next free wallet and agent id, and the default name of a new agent.

import type { AgentConfig, WalletAssignment } from "../runtime-client/types";

export type AgentSlot = { agentId: string; walletIndex: number };

type SlotAgent = Pick<AgentConfig, "agentId" | "walletIndex" | "hidden">;
type SlotAssignment = Pick<WalletAssignment, "agentId" | "walletIndex" | "walletId">;

function seedKey(seed: string | undefined | null): string | undefined {
  return typeof seed === "string" && seed.length > 0 ? seed.toLowerCase() : undefined;
}

/**
 * A hidden agent of another recovery phrase does not block its wallet; every other agent does. An
 * assignment blocks its wallet on its own only while this phrase is unknown or it names no phrase.
 */
export function pickNextAgentSlot(
  assignments: readonly SlotAssignment[],
  agents: readonly SlotAgent[],
  currentSeedId?: string | null,
): AgentSlot {
  const current = seedKey(currentSeedId);
  const seedOfAgent = new Map<string, string | undefined>();
  for (const row of assignments) seedOfAgent.set(row.agentId, seedKey(row.walletId));

  const taken = new Set<number>();
  for (const agent of agents) {
    const seed = seedOfAgent.get(agent.agentId);
    const otherPhrase = agent.hidden === true && seed !== undefined && current !== undefined && seed !== current;
    if (!otherPhrase) taken.add(agent.walletIndex);
  }
  for (const row of assignments) {
    if (current === undefined || seedKey(row.walletId) === undefined) taken.add(row.walletIndex);
  }
  let walletIndex = 0;
  while (taken.has(walletIndex)) walletIndex += 1;

  const usedIds = new Set([...assignments.map((row) => row.agentId), ...agents.map((agent) => agent.agentId)]);
  let n = 1;
  while (usedIds.has(`agent-${n}`)) n += 1;
  return { agentId: `agent-${n}`, walletIndex };
}

export function nextAgentName(agents: readonly Pick<AgentConfig, "name" | "hidden">[]): string {
  const visible = agents.filter((agent) => agent.hidden !== true);
  let n = visible.length + 1;
  while (visible.some((agent) => agent.name === `Agent ${n}`)) n += 1;
  return `Agent ${n}`;
}
