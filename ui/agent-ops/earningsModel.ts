// Per-market cash flows from the venue's own activity log: what went into each market and what came back
// (sales, settlement payouts, rewards). Dollar figures are added as whole micro-dollars, so a break-even
// market nets exactly zero.

import type { Position, VenueActivityRow } from "../runtime-client/types";
import { dayEndMs, dayStartMs, type DayRange } from "../kit/widgets";
import { fromMicroUsd, toMicroUsd } from "./money";

export type ActivityTotals = { boughtUsd: number; soldUsd: number; redeemedUsd: number; otherUsd: number; unclassifiedUsd: number };

export type MarketFlow = ActivityTotals & {
  key: string;
  conditionId?: string;
  title?: string;
  slug?: string;
  firstAt: number;
  lastAt: number;
  entries: VenueActivityRow[];
  costBasisMissing: boolean;
  boughtOutcomes: string[];
  boughtShares?: number;
  avgEntryPriceUsd?: number;
};

/** `amountUsd`, else shares × price; an entry with neither counts nowhere. */
export function amountOf(row: VenueActivityRow): number | undefined {
  if (typeof row.amountUsd === "number") return row.amountUsd;
  if (typeof row.shares === "number" && typeof row.priceUsd === "number") return row.shares * row.priceUsd;
  return undefined;
}

export function isBuyIn(row: VenueActivityRow): boolean {
  return row.type !== "REDEEM" && row.side === "BUY" && amountOf(row) !== undefined;
}

type TotalsField = keyof ActivityTotals;

/** Which total an entry adds to: the side rules come before the type rules. */
function totalOf(row: VenueActivityRow): TotalsField | null {
  if (row.type === "REDEEM") return "redeemedUsd";
  if (row.side === "BUY") return "boughtUsd";
  if (row.side === "SELL") return "soldUsd";
  if (row.type === "TRADE" || row.type === "SPLIT" || row.type === "MERGE") return null;
  if (row.type === "REWARD" || row.type === "MAKER_REBATE" || row.type === "YIELD") return "otherUsd";
  return "unclassifiedUsd";
}

export function classifyActivityRows(rows: readonly VenueActivityRow[]): ActivityTotals {
  const micro: ActivityTotals = { boughtUsd: 0, soldUsd: 0, redeemedUsd: 0, otherUsd: 0, unclassifiedUsd: 0 };
  for (const row of rows) {
    const amount = amountOf(row);
    const field = totalOf(row);
    if (amount === undefined || field === null) continue;
    micro[field] += toMicroUsd(amount);
  }
  return {
    boughtUsd: fromMicroUsd(micro.boughtUsd),
    soldUsd: fromMicroUsd(micro.soldUsd),
    redeemedUsd: fromMicroUsd(micro.redeemedUsd),
    otherUsd: fromMicroUsd(micro.otherUsd),
    unclassifiedUsd: fromMicroUsd(micro.unclassifiedUsd),
  };
}

const micro = (totals: ActivityTotals) => ({
  back: toMicroUsd(totals.soldUsd) + toMicroUsd(totals.redeemedUsd) + toMicroUsd(totals.otherUsd) + toMicroUsd(totals.unclassifiedUsd),
  bought: toMicroUsd(totals.boughtUsd),
});

export function cameBackUsd(totals: ActivityTotals): number {
  return fromMicroUsd(micro(totals).back);
}

export function netUsd(totals: ActivityTotals): number {
  const { back, bought } = micro(totals);
  return fromMicroUsd(back - bought);
}

const text = (value: unknown) => (value === undefined || value === null ? "" : String(value));

/** One venue entry read twice (by the quick and the deep read) has one key. */
export function activityRowKey(row: VenueActivityRow): string {
  return [text(row.transactionHash), text(row.type), text(row.at), text(row.tokenId), text(row.side), text(row.shares), text(row.amountUsd)].join("|");
}

/** The quick rows then the deep ones, each entry once (the first kept), newest first. */
export function mergeActivity(quick: readonly VenueActivityRow[], deep: readonly VenueActivityRow[]): VenueActivityRow[] {
  const seen = new Set<string>();
  const merged: VenueActivityRow[] = [];
  for (const row of [...quick, ...deep]) {
    const key = activityRowKey(row);
    if (seen.has(key)) continue;
    seen.add(key);
    merged.push(row);
  }
  return merged.sort((a, b) => b.at - a.at);
}

/** The merged rows as markets, net largest first (ties keep the newest market first). */
export function groupMarkets(rows: readonly VenueActivityRow[]): MarketFlow[] {
  const groups = new Map<string, VenueActivityRow[]>();
  for (const row of rows) {
    const key = row.conditionId ?? row.title ?? "unknown";
    const list = groups.get(key);
    if (list) list.push(row);
    else groups.set(key, [row]);
  }
  const flows = [...groups.entries()].map(([key, entries]) => flowOf(key, entries));
  return flows.map((flow, i) => ({ flow, i, net: toMicroUsd(netUsd(flow)) })).sort((a, b) => b.net - a.net || a.i - b.i).map((x) => x.flow);
}

function flowOf(key: string, entries: VenueActivityRow[]): MarketFlow {
  const first = <F extends "conditionId" | "title" | "slug">(field: F) => entries.find((e) => e[field] !== undefined)?.[field];
  const times = entries.map((e) => e.at);
  const totals = classifyActivityRows(entries);
  const buyIns = entries.filter(isBuyIn).sort((a, b) => a.at - b.at);
  const boughtOutcomes = [...new Set(buyIns.flatMap((e) => (e.outcome !== undefined ? [e.outcome] : [])))];
  const everyShares = buyIns.every((e) => typeof e.shares === "number");
  const shareSum = everyShares ? buyIns.reduce((sum, e) => sum + (e.shares ?? 0), 0) : 0;
  const conditionId = first("conditionId");
  const title = first("title");
  const slug = first("slug");
  return {
    key,
    ...(conditionId !== undefined ? { conditionId } : {}),
    ...(title !== undefined ? { title } : {}),
    ...(slug !== undefined ? { slug } : {}),
    firstAt: Math.min(...times),
    lastAt: Math.max(...times),
    entries,
    ...totals,
    costBasisMissing: totals.boughtUsd === 0 && totals.soldUsd + totals.redeemedUsd > 0,
    boughtOutcomes,
    ...(everyShares && shareSum > 0 ? { boughtShares: shareSum, avgEntryPriceUsd: totals.boughtUsd / shareSum } : {}),
  };
}

/** Shares the wallet still holds, per market id. */
export function heldSharesByMarket(positions: readonly Position[]): Map<string, number> {
  const held = new Map<string, number>();
  for (const p of positions) held.set(p.marketId, (held.get(p.marketId) ?? 0) + p.sharesHeld);
  return held;
}

export const heldSharesOf = (flow: MarketFlow, held: ReadonlyMap<string, number>) =>
  flow.conditionId !== undefined ? held.get(flow.conditionId) ?? 0 : 0;

export type EarningsSort = "recent" | "net";

export type EarningsSelection = {
  /** Listed before any date window. */
  listedCount: number;
  shown: MarketFlow[];
  stillOpenNothingBack: number;
  outsideWindow: number;
};

/**
 * Markets that returned something or are no longer held are listed; the ones still held with nothing
 * back only counted. A date window keeps or drops a market whole, by its latest entry.
 */
export function selectMarkets(
  flows: readonly MarketFlow[],
  held: ReadonlyMap<string, number>,
  window: DayRange | null,
  sort: EarningsSort,
): EarningsSelection {
  const listed = flows.filter((f) => cameBackUsd(f) > 0 || heldSharesOf(f, held) <= 0);
  const inWindow = window
    ? listed.filter((f) => f.lastAt >= dayStartMs(window.from) && f.lastAt <= dayEndMs(window.to))
    : listed;
  const shown = sort === "recent" ? [...inWindow].sort((a, b) => b.lastAt - a.lastAt) : inWindow;
  return {
    listedCount: listed.length,
    shown,
    stillOpenNothingBack: flows.length - listed.length,
    outsideWindow: listed.length - inWindow.length,
  };
}
