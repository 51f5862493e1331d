// How the configuration form saves its draft: re-read the list, refuse a stale venue, go live through
// the checklist when the draft carries a live venue the stored record no longer has, else write.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, ApprovalMode } from "../runtime-client/types";
import { noDailyOrderLimit, venueLabel } from "../kit/format";
import { errorText } from "../kit";
import { storedRecordOf, writeAgentRecord } from "./agentList";
import type { ConfigWarning } from "./configWarnings";
import {
  clearedStrategyOverrides,
  declaredStrategyParams,
  isLiveVenue,
  prepareLiveDraft,
  readGoLiveReadiness,
  type GoLiveReadiness,
  type GoLiveRefusal,
} from "./goLive";
import { withoutEmptyLlm } from "./paperPreset";

export type GoLivePlan = {
  readiness: GoLiveReadiness;
  declared: string[] | null;
  cleared: string[];
  fresh: AgentConfig[];
  stored: AgentConfig;
};

export type SavePlan =
  | { kind: "refused"; error: GoLiveRefusal }
  | { kind: "goLive"; plan: GoLivePlan }
  | { kind: "write"; fresh: AgentConfig[]; stored: AgentConfig };

type PlanClient = Parameters<typeof readGoLiveReadiness>[0] & Pick<SidecarClient, "getAgents" | "skillStrategyFacts">;

export async function planSave(client: PlanClient, draft: AgentConfig): Promise<SavePlan> {
  const fresh = await client.getAgents();
  const stored = fresh.find((agent) => agent.agentId === draft.agentId);
  if (!stored) return { kind: "refused", error: { kind: "agentGoneOnSave", agentId: draft.agentId } };
  if (stored.venue !== draft.venue) {
    // A draft opened before a switch to a live venue would write over it, past the venue switch's own
    // refusal to leave open positions; it must be reopened instead.
    if (isLiveVenue(stored.venue)) {
      return { kind: "refused", error: { kind: "venueChangedOnSave", agentId: draft.agentId, venue: venueLabel(stored.venue) } };
    }
    if (isLiveVenue(draft.venue)) {
      const [readiness, declared] = await Promise.all([
        readGoLiveReadiness(client, draft.agentId, draft.walletIndex, draft.venue),
        declaredStrategyParams(client, draft.strategy),
      ]);
      return { kind: "goLive", plan: { readiness, declared, cleared: clearedStrategyOverrides(draft, declared), fresh, stored } };
    }
  }
  return { kind: "write", fresh, stored };
}

/** The record a save writes: no empty model, no daily order limit, the stored approval mode unless the user changed it here. */
export function recordToWrite(draft: AgentConfig, stored: AgentConfig, openingApprovalMode: ApprovalMode): AgentConfig {
  const copy = withoutEmptyLlm(structuredClone(draft));
  copy.autoLimits = { ...copy.autoLimits, maxDailyOrders: noDailyOrderLimit };
  if (copy.approvalMode === openingApprovalMode) copy.approvalMode = stored.approvalMode;
  return copy;
}

export type WriteOutcome =
  | { ok: true; warnings: ConfigWarning[]; stored: AgentConfig | undefined }
  | { ok: false; error: GoLiveRefusal | string };

export type WriteRequest = {
  draft: AgentConfig;
  fresh: AgentConfig[];
  stored: AgentConfig;
  openingApprovalMode: ApprovalMode;
  goingLive?: { template: AgentConfig | null; declared: string[] | null };
};

export async function writeDraft(client: Pick<SidecarClient, "setAgents">, request: WriteRequest): Promise<WriteOutcome> {
  const { fresh, stored } = request;
  const copy = recordToWrite(request.draft, stored, request.openingApprovalMode);
  if (request.goingLive) {
    const refusal = prepareLiveDraft(copy, request.goingLive.template, request.goingLive.declared);
    if (refusal) return { ok: false, error: refusal };
  }
  const shared = fresh.some(
    (agent) => agent.agentId !== copy.agentId && agent.hidden !== true && agent.walletIndex === copy.walletIndex,
  );
  try {
    const result = await writeAgentRecord(client, fresh, copy);
    const warnings: ConfigWarning[] = [
      ...(shared ? [{ kind: "walletShared" as const, walletIndex: copy.walletIndex }] : []),
      ...(result.warnings ?? []),
    ];
    return { ok: true, warnings, stored: storedRecordOf(result, copy.agentId) };
  } catch (reason) {
    return { ok: false, error: errorText(reason) };
  }
}
