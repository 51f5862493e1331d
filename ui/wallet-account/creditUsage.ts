// The numbers behind the credit-usage card and dock: the used share, the card's usage window and run count,
// and the dock's stored offset with its clamp.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { UsageReport } from "../runtime-client/types";
import { creditTotalUusd } from "../kit/format";
import { readStorageJson, storageKeys, writeStorageJson } from "../kit/storage";

export const usageWindowMs = 2_592_000_000;
export const runsReadForCount = 1_000;
export const spendDetailLimit = 200;
export const dockDragThresholdPx = 4;
export const dockEdgeMarginPx = 24;

/** Share of all credit already spent, in whole percent from 0 to 100. */
export function creditUsedPercent(spentUusd: number, balanceUusd: number): number {
  const total = creditTotalUusd(spentUusd, balanceUusd);
  if (total <= 0) return 0;
  return Math.min(100, Math.round((spentUusd / total) * 100));
}

export type CreditUsage = { usage: UsageReport | null; runs: number | null };

/**
 * The card's last 30 days of usage and its run count. The count is known only when the run list reaches
 * back past the window's start (the list is newest first and cut at 1,000); any failure hides the card.
 */
export async function loadCreditUsage(client: SidecarClient, hasApiKey: boolean, nowMs: number = Date.now()): Promise<CreditUsage> {
  if (!hasApiKey) return { usage: null, runs: null };
  try {
    const usage = await client.accountUsage({ since: nowMs - usageWindowMs, group: "day" });
    const [runs, agents] = await Promise.all([client.listTraceRuns({ limit: runsReadForCount }), client.getAgents()]);
    const last = runs[runs.length - 1];
    const covered = runs.length < runsReadForCount || (last !== undefined && last.startedAt <= usage.since);
    if (!covered) return { usage, runs: null };
    const visible = new Set(agents.filter((agent) => !agent.hidden).map((agent) => agent.agentId));
    const count = runs.filter((run) => visible.has(run.agentId) && run.startedAt >= usage.since && run.startedAt < usage.until).length;
    return { usage, runs: count };
  } catch {
    return { usage: null, runs: null };
  }
}

export type DockOffset = { dx: number; dy: number };

/** The stored dock offset; anything missing or malformed puts the dock in its corner. */
export function readDockOffset(): DockOffset {
  const value = readStorageJson(storageKeys.creditDockOffset);
  if (typeof value !== "object" || value === null) return { dx: 0, dy: 0 };
  const { dx, dy } = value as { dx?: unknown; dy?: unknown };
  if (typeof dx !== "number" || typeof dy !== "number" || !Number.isFinite(dx) || !Number.isFinite(dy)) return { dx: 0, dy: 0 };
  return { dx, dy };
}

export function storeDockOffset(offset: DockOffset): void {
  writeStorageJson(storageKeys.creditDockOffset, offset);
}

export type Size = { width: number; height: number };

/** Holds the dock inside its container, a margin from the far edges; without a sized container it stays. */
export function clampDockOffset(offset: DockOffset, parent: Size | null, dock: Size): DockOffset {
  if (!parent || parent.width <= 0 || parent.height <= 0) return offset;
  const lowestDx = Math.min(0, -(parent.width - dock.width - dockEdgeMarginPx));
  const lowestDy = Math.min(0, -(parent.height - dock.height - dockEdgeMarginPx));
  return {
    dx: Math.min(0, Math.max(lowestDx, offset.dx)),
    dy: Math.min(0, Math.max(lowestDy, offset.dy)),
  };
}
