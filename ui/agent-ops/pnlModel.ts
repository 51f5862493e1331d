// The profit-and-loss chart's arithmetic: windows, the four metrics of a sample, the change over a
// series, runs split at holes, the time axis and the scope sentences. Dollar figures are added and
// subtracted as whole micro-dollars so a break-even line is exactly zero.

import type { CatalogKey } from "../kit/i18n";
import type { PnlSeries } from "../runtime-client/types";
import type { TranslateFn } from "../kit/i18n";
import { differenceUsd, fromMicroUsd, toMicroUsd } from "./money";

export type PnlSample = PnlSeries["points"][number];

export type PnlRangeId = "24H" | "7D" | "30D";
export type PnlRange = { id: PnlRangeId; windowMs: number; bucketMs: number };

const minute = 60_000;
const hour = 60 * minute;
const day = 24 * hour;

export const pnlRanges: readonly PnlRange[] = [
  { id: "24H", windowMs: day, bucketMs: 15 * minute },
  { id: "7D", windowMs: 7 * day, bucketMs: hour },
  { id: "30D", windowMs: 30 * day, bucketMs: 4 * hour },
];

export type PnlMetricId = "total" | "realized" | "unrealized" | "openRoi";
export type PnlMetric = { id: PnlMetricId; unit: "usd" | "ratio"; value: (s: PnlSample) => number | undefined; headlineKey: CatalogKey };

const addUsd = (a: number, b: number) => fromMicroUsd(toMicroUsd(a) + toMicroUsd(b));

export const pnlMetrics: readonly PnlMetric[] = [
  { id: "total", unit: "usd", value: (s) => addUsd(s.cashFlowUsd, s.openValueUsd), headlineKey: "components2.pnlChart.inTotal" },
  { id: "realized", unit: "usd", value: (s) => addUsd(s.cashFlowUsd, s.openCostUsd), headlineKey: "components2.pnlChart.alreadySold" },
  { id: "unrealized", unit: "usd", value: (s) => differenceUsd(s.openValueUsd, s.openCostUsd), headlineKey: "components2.pnlChart.stillHeld" },
  {
    id: "openRoi",
    unit: "ratio",
    value: (s) => (s.openCostUsd > 0 ? differenceUsd(s.openValueUsd, s.openCostUsd) / s.openCostUsd : undefined),
    headlineKey: "components2.pnlChart.onOpenPositions",
  },
];

export const metricById = (id: PnlMetricId) => pnlMetrics.find((m) => m.id === id)!;
export const rangeById = (id: PnlRangeId) => pnlRanges.find((r) => r.id === id)!;

/** Two neighbouring samples further apart than this many buckets leave a gap. */
export const gapFactor = 2.5;

export type Change = { abs: number; pct?: number };

export function changeOver(points: readonly PnlSample[], metric: PnlMetric): Change | undefined {
  if (points.length < 2) return undefined;
  const first = metric.value(points[0]!);
  const last = metric.value(points[points.length - 1]!);
  if (first === undefined || last === undefined) return undefined;
  const abs = metric.unit === "usd" ? differenceUsd(last, first) : last - first;
  return first === 0 ? { abs } : { abs, pct: (abs / Math.abs(first)) * 100 };
}

/** The samples cut into runs wherever two neighbours lie more than 2.5 buckets apart, with those gaps. */
export function splitRuns(points: readonly PnlSample[], bucketMs: number): { runs: PnlSample[][]; gaps: [number, number][] } {
  const runs: PnlSample[][] = [];
  const gaps: [number, number][] = [];
  points.forEach((point, i) => {
    const previous = points[i - 1];
    if (previous && point.t - previous.t > gapFactor * bucketMs) {
      gaps.push([previous.t, point.t]);
      runs.push([point]);
    } else if (runs.length === 0) {
      runs.push([point]);
    } else {
      runs[runs.length - 1]!.push(point);
    }
  });
  return { runs, gaps };
}

export function axisExtent(now: number, windowMs: number, firstSampleAt: number | null): [number, number] {
  const start = now - windowMs;
  const from = firstSampleAt !== null && firstSampleAt > start && firstSampleAt < now ? firstSampleAt : start;
  return [from, now];
}

export function axisTicks([from, to]: [number, number]): number[] {
  return [0, 1, 2, 3].map((k) => Math.round(from + ((to - from) * k) / 3));
}

/** "15-minute" or "4-hour" for the range's bucket. */
export function bucketText(t: TranslateFn, bucketMs: number): string {
  const minutes = Math.round(bucketMs / minute);
  return minutes < 60 ? t("components2.pnlChart.bucketMinute", { n: minutes }) : t("components2.pnlChart.bucketHour", { n: Math.round(minutes / 60) });
}

export function scopeHint(t: TranslateFn, series: PnlSeries, oneAgent: boolean, now: number, windowMs: number): string {
  const sentences = [t(oneAgent ? "components2.pnlChart.scopeThisAgent" : "components2.pnlChart.scopeAllAgents")];
  if (series.sharedWith.length > 0) sentences.push(t("components2.pnlChart.scopeShared", { names: series.sharedWith.join(", ") }));
  if (series.firstSampleAt !== null && series.firstSampleAt > now - windowMs) {
    const days = Math.round((now - series.firstSampleAt) / day);
    const when =
      days === 0
        ? t("components2.pnlChart.today")
        : t(days === 1 ? "components2.pnlChart.daysAgo_one" : "components2.pnlChart.daysAgo_other", { n: days });
    sentences.push(t("components2.pnlChart.scopeRecordingStarted", { when }));
  }
  sentences.push(t("components2.pnlChart.scopeIncludesClosed"));
  return `${sentences.join(". ")}.`;
}

/** True when the values cross zero: some above it and some below. */
export function crossesZero(values: readonly (number | undefined)[]): boolean {
  return values.some((v) => v !== undefined && v > 0) && values.some((v) => v !== undefined && v < 0);
}

const oneDecimal = new Intl.NumberFormat(undefined, { maximumFractionDigits: 1 });

/** "+1.5 pts" style figure of a ratio change: sign and |abs × 100|. */
export function pointsFigure(abs: number): string {
  return `${abs < 0 ? "-" : "+"}${oneDecimal.format(Math.abs(abs * 100))}`;
}

export function percentFigure(abs: number, pct: number): string {
  return `${abs < 0 ? "-" : "+"}${oneDecimal.format(Math.abs(pct))}%`;
}
