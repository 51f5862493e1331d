// The agent list as one document. Every writer re-reads the whole list right before it writes, changes
// or appends its one record, and writes the list back; no screen keeps a list of its own between edits.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, SetAgentsResult } from "../runtime-client/types";

type ListClient = Pick<SidecarClient, "getAgents" | "setAgents">;

/** The list with the record in place of the entry of the same id, or appended when there is none. */
export function agentListWithRecord(list: readonly AgentConfig[], record: AgentConfig): AgentConfig[] {
  const at = list.findIndex((agent) => agent.agentId === record.agentId);
  if (at < 0) return [...list, record];
  return list.map((agent, i) => (i === at ? record : agent));
}

/** Writes one record into a list read fresh by the caller. */
export function writeAgentRecord(
  client: Pick<SidecarClient, "setAgents">,
  fresh: readonly AgentConfig[],
  record: AgentConfig,
): Promise<SetAgentsResult> {
  return client.setAgents({ agents: agentListWithRecord(fresh, record) });
}

export type ListEdit<S> = { write: AgentConfig } | { stop: S };
export type ListEditOutcome<S> =
  | { written: true; result: SetAgentsResult; fresh: AgentConfig[]; record: AgentConfig }
  | { written: false; stop: S };

/**
 * Re-reads the list, lets `edit` choose the record to write from the fresh list (or stop), and writes it.
 * A failed read or write rejects with the runtime's text; a stop writes nothing.
 */
export async function editAgentList<S>(
  client: ListClient,
  edit: (fresh: AgentConfig[]) => ListEdit<S>,
): Promise<ListEditOutcome<S>> {
  const fresh = await client.getAgents();
  const decision = edit(fresh);
  if ("stop" in decision) return { written: false, stop: decision.stop };
  const result = await writeAgentRecord(client, fresh, decision.write);
  return { written: true, result, fresh, record: decision.write };
}

/** The stored record of one agent in a write's answer, when the answer holds it. */
export function storedRecordOf(result: SetAgentsResult, agentId: string): AgentConfig | undefined {
  return result.agents?.find((agent) => agent.agentId === agentId);
}
