// Pure rules of held positions: which P&L a row shows, what the shares still held cost, the market names
// that the agent's own receipts carry, and the reasons behind a position.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { OrderReceipt, Position } from "../runtime-client/types";
import { sumUsd } from "./money";

export const positionsPollMs = 10_000;
export const positionReceiptsLimit = 200;

/** The venue's own figure when it reports one, else the one derived from size, entry and price. */
export function positionPnl(position: Position): number {
  return typeof position.cashPnlUsd === "number" ? position.cashPnlUsd : position.unrealizedPnlUsd;
}

export function hasVenuePnl(position: Position): boolean {
  return typeof position.cashPnlUsd === "number";
}

/** The venue's percent beside its dollar figure: "(+4.2%)"; none without the venue's dollar figure. */
export function venuePercentText(position: Position): string | undefined {
  if (!hasVenuePnl(position) || typeof position.percentPnl !== "number" || !Number.isFinite(position.percentPnl)) return undefined;
  const p = position.percentPnl;
  return `(${p >= 0 ? "+" : ""}${p.toFixed(1)}%)`;
}

/** Shares still held × average entry price, to the micro-dollar. */
export function heldCostUsd(position: Position): number {
  return sumUsd([position.sharesHeld * position.avgEntryPriceUsd]);
}

export type MarketNames = Pick<OrderReceipt, "question" | "slug" | "eventTitle" | "shortTitle">;

/** Naming fields by market from every receipt that names one; a later receipt wins over an earlier one. */
export function marketNamesFromReceipts(receipts: readonly OrderReceipt[]): Map<string, MarketNames> {
  const names = new Map<string, MarketNames>();
  for (const receipt of receipts) {
    if (!receipt.question && !receipt.slug) continue;
    const entry: MarketNames = {};
    if (receipt.question) entry.question = receipt.question;
    if (receipt.slug) entry.slug = receipt.slug;
    if (receipt.eventTitle) entry.eventTitle = receipt.eventTitle;
    if (receipt.shortTitle) entry.shortTitle = receipt.shortTitle;
    names.set(receipt.marketId, entry);
  }
  return names;
}

export function receiptsOfPosition(receipts: readonly OrderReceipt[], position: Position): OrderReceipt[] {
  return receipts.filter((r) => r.marketId === position.marketId && r.outcome === position.outcome);
}

export type Rationale = { text: string; runId?: string };

/**
 * Each distinct rationale once, newest first; a repeated one opens the run of its oldest receipt (the
 * decision that first gave that reason), or of the oldest that names a run.
 */
export function distinctRationales(receipts: readonly OrderReceipt[]): Rationale[] {
  const newestFirst = [...receipts].sort((a, b) => b.at - a.at);
  const byText = new Map<string, Rationale>();
  for (const receipt of newestFirst) {
    const text = receipt.rationale;
    if (typeof text !== "string" || text.trim() === "") continue;
    const seen = byText.get(text) ?? { text };
    if (receipt.runId) seen.runId = receipt.runId;
    byText.set(text, seen);
  }
  return [...byText.values()];
}

export type PositionsAnswer = { positions: Position[]; receipts: OrderReceipt[] };

/** One round: the held positions and the agent's newest receipts; a failed receipts read names nothing. */
export async function readPositions(client: SidecarClient, agentId: string): Promise<PositionsAnswer> {
  const [positions, receipts] = await Promise.all([
    client.listPositions(agentId),
    client.listOrders(positionReceiptsLimit, agentId).catch(() => [] as OrderReceipt[]),
  ]);
  return { positions, receipts };
}

export function positionsSummary(positions: readonly Position[]): { valueUsd: number; pnlUsd: number } {
  return {
    valueUsd: sumUsd(positions.map((p) => p.currentValueUsd)),
    pnlUsd: sumUsd(positions.map((p) => p.unrealizedPnlUsd)),
  };
}
