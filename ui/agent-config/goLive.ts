// What every path onto a live venue shares: the facts gathered before asking, the re-check of the list
// right before the switch, what makes a record fit for real money, and the texts of the refusals.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, StrategyBinding, VenueId } from "../runtime-client/types";
import { unlimitedUsd } from "../kit/format";
import type { TranslateFn } from "../kit/i18n";

export type GoLiveReadiness = {
  walletUnlocked: boolean;
  relayerPresent: boolean;
  /** The target venue's collateral balance; null when it could not be read. */
  usdcBalance: number | null;
  hasPaperTrackRecord: boolean;
  predictFunApiKey: boolean | null;
  predictFunApprovals: boolean | null;
};

export type GoLiveRefusal =
  | { kind: "agentGone"; agentId: string }
  | { kind: "alreadyOnVenue"; agentId: string; venue: string }
  | { kind: "limitsChanged" }
  | { kind: "lossLimitUnresolved" }
  | { kind: "agentGoneOnSave"; agentId: string }
  | { kind: "venueChangedOnSave"; agentId: string; venue: string };

export type LiveVenue = Exclude<VenueId, "paper">;

export const liveKeptStrategyParams: readonly string[] = ["discoveryDomains", "discoveryWatchlist"];

export function isLiveVenue(venue: string): venue is LiveVenue {
  return venue === "polymarket" || venue === "predictfun";
}

/** The collateral's name and the venue's display name of a target venue. */
export function liveVenueTerms(venue: string): { collateral: string; venueName: string } {
  return venue === "predictfun"
    ? { collateral: "USDT", venueName: "predict.fun" }
    : { collateral: "USDC", venueName: "Polymarket" };
}

type ReadinessClient = Pick<
  SidecarClient,
  "walletStatus" | "polymarketAccount" | "predictFunAccount" | "getPredictFunConfig" | "predictFunApprovals" | "agentResults"
>;

const orNone = <T>(promise: Promise<T>): Promise<T | null> => promise.catch(() => null);

function decimalNumber(text: unknown): number | null {
  if (typeof text !== "string" || text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) ? value : null;
}

/** Only a failed wallet status fails the whole; every other failed read becomes an unknown fact. */
export async function readGoLiveReadiness(
  client: ReadinessClient,
  agentId: string,
  walletIndex: number,
  venue: string,
): Promise<GoLiveReadiness> {
  const predictFun = venue === "predictfun";
  const [status, polymarket, pfAccount, pfConfig, pfApprovals, results] = await Promise.all([
    client.walletStatus(),
    predictFun ? null : orNone(client.polymarketAccount({ walletIndex })),
    predictFun ? orNone(client.predictFunAccount({ walletIndex })) : null,
    predictFun ? orNone(client.getPredictFunConfig()) : null,
    predictFun ? orNone(client.predictFunApprovals({ walletIndex })) : null,
    client.agentResults(undefined, agentId).catch(() => []),
  ]);
  const pfBalance = pfAccount?.grossUsd ?? pfAccount?.availableUsd;
  return {
    walletUnlocked: status.unlocked === true,
    relayerPresent: polymarket?.relayerKeyPresent === true,
    usdcBalance: predictFun ? (typeof pfBalance === "number" ? pfBalance : null) : decimalNumber(polymarket?.pusdBalance),
    hasPaperTrackRecord: (results ?? []).some((result) => result.isError === false),
    predictFunApiKey: pfConfig ? pfConfig.hasApiKey === true : null,
    predictFunApprovals: pfApprovals ? (pfApprovals.steps ?? []).every((step) => step.satisfied === true) : null,
  };
}

/** The param names the bound skill declares; null without a binding or when they cannot be read. */
export async function declaredStrategyParams(
  client: Pick<SidecarClient, "skillStrategyFacts">,
  binding: StrategyBinding | undefined,
): Promise<string[] | null> {
  if (!binding) return null;
  try {
    const facts = await client.skillStrategyFacts(binding.skill);
    return Object.keys(facts?.params ?? {});
  } catch {
    return null;
  }
}

export function keepLiveStrategyParams(binding: StrategyBinding, declared: readonly string[] | null): StrategyBinding {
  const kept: Record<string, unknown> = {};
  for (const name of liveKeptStrategyParams) {
    if (declared?.includes(name) && binding.params && Object.hasOwn(binding.params, name)) kept[name] = binding.params[name];
  }
  const { params: _all, ...rest } = binding;
  return Object.keys(kept).length > 0 ? { ...rest, params: kept } : rest;
}

export function clearedStrategyOverrides(draft: AgentConfig, declared: readonly string[] | null): string[] {
  const params = draft.strategy?.params;
  if (!draft.strategy || !params) return [];
  const kept = keepLiveStrategyParams(draft.strategy, declared).params ?? {};
  return Object.keys(params).filter((name) => !Object.hasOwn(kept, name));
}

/** Makes the draft fit for real money, in place; a loss limit still at the paper value that the template cannot replace refuses. */
export function prepareLiveDraft(
  draft: AgentConfig,
  template: AgentConfig | null | undefined,
  declared: readonly string[] | null = liveKeptStrategyParams,
): GoLiveRefusal | null {
  draft.approvalMode = "manual";
  delete draft.disableAdvocate;
  if (draft.exit?.maxAutoLossUsd === unlimitedUsd) {
    const fallback = template?.exit?.maxAutoLossUsd;
    if (typeof fallback !== "number" || fallback === unlimitedUsd) return { kind: "lossLimitUnresolved" };
    draft.exit = { ...draft.exit, maxAutoLossUsd: fallback };
  }
  if (draft.strategy) draft.strategy = keepLiveStrategyParams(draft.strategy, declared);
  return null;
}

export type ConfirmedLimits = AgentConfig["autoLimits"];
export type Revalidation =
  | { ok: true; latest: AgentConfig[]; current: AgentConfig }
  | { ok: false; error: GoLiveRefusal };

export async function revalidateGoLive(
  client: Pick<SidecarClient, "getAgents">,
  agentId: string,
  confirmedLimits: ConfirmedLimits | null,
  targetVenue: string = "polymarket",
): Promise<Revalidation> {
  const latest = await client.getAgents();
  const current = latest.find((agent) => agent.agentId === agentId);
  if (!current) return { ok: false, error: { kind: "agentGone", agentId } };
  if (current.venue === targetVenue) return { ok: false, error: { kind: "alreadyOnVenue", agentId, venue: targetVenue } };
  if (confirmedLimits) {
    const limits = current.autoLimits;
    const changed = (["maxOrderUsd", "maxTotalExposureUsd", "maxDailyOrders"] as const).some(
      (key) => limits?.[key] !== confirmedLimits[key],
    );
    if (changed) return { ok: false, error: { kind: "limitsChanged" } };
  }
  return { ok: true, latest, current };
}

export function isGoLiveRefusal(value: unknown): value is GoLiveRefusal {
  return typeof value === "object" && value !== null && typeof (value as { kind?: unknown }).kind === "string";
}

export function goLiveErrorText(t: TranslateFn, value: GoLiveRefusal | string | null | undefined): string | null {
  if (value === null || value === undefined) return null;
  if (typeof value === "string") return value;
  switch (value.kind) {
    case "agentGoneOnSave":
      return t("agentConfig.config.agentGoneOnSave", { agentId: value.agentId });
    case "lossLimitUnresolved":
      return t("agentConfig.goLive.lossLimitRefusal");
    case "agentGone":
      return t("agentConfig.goLive.agentGoneError", { agentId: value.agentId });
    case "alreadyOnVenue":
      return t("agentConfig.goLive.alreadyOnVenueError", { agentId: value.agentId, venue: value.venue });
    case "limitsChanged":
      return t("agentConfig.goLive.limitsChangedError");
    case "venueChangedOnSave":
      return t("agentConfig.config.venueChangedOnSave", { agentId: value.agentId, venue: value.venue });
  }
}
