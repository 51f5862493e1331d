// The workspace's header actions as plain steps over the client, so the screen only holds their state.

import {
  clearedStrategyOverrides,
  declaredStrategyParams,
  prepareLiveDraft,
  readGoLiveReadiness,
  revalidateGoLive,
  type ConfirmedLimits,
  type GoLiveReadiness,
  type GoLiveRefusal,
  type LiveVenue,
  writeAgentRecord,
} from "../agent-config";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, ApprovalMode, VenueId } from "../runtime-client/types";

export type WorkspaceError =
  | { kind: "stopFailed"; reason: string }
  | { kind: "modeSwitchFailed"; mode: ApprovalMode; reason: string }
  | { kind: "goLiveOpenFailed"; reason: string }
  | { kind: "startFailed"; reason: string };

export type WorkspaceNotice =
  | { kind: "modeConsequence"; mode: ApprovalMode; intervalMs: number }
  | { kind: "switchedToPaper" }
  | { kind: "wentLive"; venue: LiveVenue; warning?: string };

export const noticeMs = 9_000;
export const flattenNoteMs = 10_000;

/** The venues the switch offers: only a Polymarket agent is offered Polymarket. */
export function venueChoices(venue: string): VenueId[] {
  return venue === "polymarket" ? ["paper", "polymarket", "predictfun"] : ["paper", "predictfun"];
}

export function cadenceMinutes(intervalMs: number): number | null {
  return intervalMs > 0 ? Math.max(1, Math.round(intervalMs / 60_000)) : null;
}

/** Whether the wallet blocks a run; a failed read does not. */
export async function walletLocked(client: Pick<SidecarClient, "walletStatus">): Promise<boolean> {
  try {
    const status = await client.walletStatus();
    return status.hasWallet === true && status.unlocked === false;
  } catch {
    return false;
  }
}

export async function writeApprovalMode(
  client: Pick<SidecarClient, "getAgents" | "setAgents">,
  agentId: string,
  mode: ApprovalMode,
): Promise<void> {
  const fresh = await client.getAgents();
  const current = fresh.find((agent) => agent.agentId === agentId);
  if (!current) throw new Error(`agent ${agentId} not found`);
  await writeAgentRecord(client, fresh, { ...current, approvalMode: mode });
}

export type GoLiveOpening = {
  target: LiveVenue;
  limits: ConfirmedLimits;
  cleared: string[];
  readiness: GoLiveReadiness;
};

export async function openGoLive(
  client: Parameters<typeof readGoLiveReadiness>[0] & Pick<SidecarClient, "skillStrategyFacts">,
  agent: AgentConfig,
  target: LiveVenue,
): Promise<GoLiveOpening> {
  const [readiness, declared] = await Promise.all([
    readGoLiveReadiness(client, agent.agentId, agent.walletIndex, target),
    declaredStrategyParams(client, agent.strategy),
  ]);
  return { target, limits: agent.autoLimits, cleared: clearedStrategyOverrides(agent, declared), readiness };
}

export type GoLiveOutcome = { ok: true; warning?: string } | { ok: false; error: GoLiveRefusal };

/** The live record is written before the venue switches; a failed switch leaves it on the old venue. */
export async function confirmGoLive(
  client: Pick<SidecarClient, "getAgents" | "setAgents" | "agentTemplate" | "skillStrategyFacts" | "setAgentVenue">,
  agentId: string,
  opening: GoLiveOpening,
): Promise<GoLiveOutcome> {
  const check = await revalidateGoLive(client, agentId, opening.limits, opening.target);
  if (!check.ok) return { ok: false, error: check.error };
  const template = await client.agentTemplate(agentId, check.current.walletIndex).catch(() => null);
  const draft = structuredClone(check.current);
  const declared = await declaredStrategyParams(client, draft.strategy);
  const refusal = prepareLiveDraft(draft, template, declared);
  if (refusal) return { ok: false, error: refusal };
  await writeAgentRecord(client, check.latest, draft);
  const result = await client.setAgentVenue(agentId, opening.target);
  const warning = result?.warnings?.[0];
  return warning === undefined ? { ok: true } : { ok: true, warning };
}
