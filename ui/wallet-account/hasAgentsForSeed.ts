import type { SidecarClient } from "../runtime-client/sidecarClient";

/**
 * After an import or replace: whether the new wallet has agents to resume — a visible agent, or a hidden
 * one whose latest assignment names no wallet, names this seed, or when the seed is unknown.
 */
export async function hasAgentsForSeed(client: Pick<SidecarClient, "getAgents" | "getWalletAssignments" | "walletStatus">): Promise<boolean> {
  const [agents, assignments, status] = await Promise.all([client.getAgents(), client.getWalletAssignments(), client.walletStatus()]);
  if (agents.some((a) => a.hidden !== true)) return true;
  const seed = status.tradingAddress?.toLowerCase();
  const walletIdByAgent = new Map<string, string | undefined>();
  for (const row of assignments) walletIdByAgent.set(row.agentId, row.walletId);
  return agents.some((a) => {
    const walletId = walletIdByAgent.get(a.agentId);
    return walletId === undefined || seed === undefined || walletId === seed;
  });
}
