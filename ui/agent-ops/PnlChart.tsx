// "Profit/loss over time": one metric of the recorded samples over a chosen window, split where samples
// are missing (hatched band, dashed bridge), with a headline figure and what the curve covers.

import { memo, useEffect, useMemo, useState } from "react";
import {
  Line,
  LineChart,
  ReferenceArea,
  ReferenceDot,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
  type TooltipProps,
} from "recharts";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { PnlSeries } from "../runtime-client/types";
import { mergeClasses } from "../shell/cn";
import { formatShortDate, formatSignedPercent, formatSignedUsd, formatTime, venueLabel } from "../shell/format";
import { useTranslate, type TranslateFn } from "../shell/i18n";
import { usePolling } from "../shell/usePolling";
import { SectionHeading, SegmentedControl } from "../shell/widgets";
import "./agentOps.css";
import {
  axisExtent,
  axisTicks,
  bucketText,
  changeOver,
  crossesZero,
  gapFactor,
  metricById,
  percentFigure,
  pnlMetrics,
  pnlRanges,
  pointsFigure,
  rangeById,
  scopeHint,
  splitRuns,
  type PnlMetric,
  type PnlMetricId,
  type PnlRangeId,
} from "./pnlModel";

const chartMargin = { top: 4, right: 8, bottom: 0, left: 8 };
const day = 86_400_000;

const figure = (metric: PnlMetric, value: number) => (metric.unit === "ratio" ? formatSignedPercent(value) : formatSignedUsd(value));
const signTone = (value: number) => (value >= 0 ? "text-ok" : "text-danger");

function tickLabel(windowMs: number) {
  return (t: number) => (windowMs <= day ? formatTime(t) : formatShortDate(t));
}

type Row = { t: number; value?: number; total?: number; realized?: number; unrealized?: number; [series: string]: number | undefined };

function Placeholder({ extent, windowMs, title, sub }: { extent: [number, number]; windowMs: number; title: string; sub?: string }) {
  return (
    <div className="relative h-[200px]" data-testid="pnl-placeholder">
      <ResponsiveContainer width="100%" height={200}>
        <LineChart data={[]} margin={chartMargin}>
          <XAxis type="number" dataKey="t" domain={extent} ticks={axisTicks(extent)} tickFormatter={tickLabel(windowMs)} stroke="var(--line-strong)" tick={{ fill: "var(--muted)", fontSize: 11 }} />
          <YAxis domain={[0, 1]} tick={false} width={64} stroke="var(--line-strong)" />
        </LineChart>
      </ResponsiveContainer>
      <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center gap-1 text-center">
        <div className="text-[14px] font-semibold text-text-2">{title}</div>
        {sub ? <div className="text-[12px] text-muted">{sub}</div> : null}
      </div>
    </div>
  );
}

function ChartTooltip({ active, payload, metric, windowMs, t }: TooltipProps<number, string> & { metric: PnlMetric; windowMs: number; t: TranslateFn }) {
  const row = payload?.[0]?.payload as Row | undefined;
  if (!active || !row) return null;
  const others = pnlMetrics.filter((m) => m.unit === "usd" && m.id !== metric.id);
  return (
    <div className="rounded-[8px] border border-line bg-raised px-2.5 py-2 text-[12px] shadow-soft">
      <div className="text-muted">{windowMs <= day ? formatTime(row.t) : `${formatShortDate(row.t)}, ${formatTime(row.t)}`}</div>
      <div>
        <span className={mergeClasses("font-mono font-semibold", row.value !== undefined ? signTone(row.value) : "text-muted")}>
          {row.value !== undefined ? figure(metric, row.value) : "—"}
        </span>{" "}
        <span className="text-text-2">{t(metric.headlineKey)}</span>
      </div>
      <div className="mt-1 grid grid-cols-[auto_auto] gap-x-3">
        {others.map((m) => {
          const value = row[m.id];
          return value === undefined ? null : (
            <div key={m.id} className="contents">
              <span className="text-muted">{t(m.headlineKey)}</span>
              <span className="text-right font-mono">{formatSignedUsd(value)}</span>
            </div>
          );
        })}
      </div>
    </div>
  );
}

function HeadDot({ cx, cy, current, now }: { cx?: number; cy?: number; current: boolean; now: number }) {
  if (cx === undefined || cy === undefined) return null;
  return (
    <g data-testid="pnl-head">
      {current ? (
        <circle cx={cx} cy={cy} r={4} fill="var(--accent)" className="pnl-head-pulse" style={{ animationDelay: `-${now % 3000}ms` }} />
      ) : null}
      <circle cx={cx} cy={cy} r={4} fill="var(--accent)" stroke="var(--bg)" strokeWidth={1.5} />
    </g>
  );
}

function Chart({ series, metric, windowMs }: { series: PnlSeries; metric: PnlMetric; windowMs: number }) {
  const t = useTranslate();
  // The current time is fixed per answer and window, so a redraw on hover does not move the axis.
  const now = useMemo(() => Date.now(), [series.points, series.bucketMs, series.firstSampleAt, windowMs]);
  const extent = axisExtent(now, windowMs, series.firstSampleAt);
  const { runs, gaps } = useMemo(() => splitRuns(series.points, series.bucketMs), [series.points, series.bucketMs]);

  const rows: Row[] = [];
  runs.forEach((run, r) => {
    run.forEach((sample, i) => {
      const value = metric.value(sample);
      const row: Row = {
        t: sample.t,
        value,
        total: metricById("total").value(sample),
        realized: metricById("realized").value(sample),
        unrealized: metricById("unrealized").value(sample),
        [`run${r}`]: value,
      };
      if (i === run.length - 1 && r < runs.length - 1) row[`bridge${r}`] = value;
      if (i === 0 && r > 0) row[`bridge${r - 1}`] = value;
      rows.push(row);
    });
  });
  const values = rows.map((row) => row.value);
  const head = rows[rows.length - 1];
  const headCurrent = head !== undefined && now - head.t <= gapFactor * series.bucketMs;

  return (
    <div className="h-[200px]" data-testid="pnl-chart" data-runs={runs.length} data-gaps={gaps.length}>
      <ResponsiveContainer width="100%" height={200}>
        <LineChart data={rows} margin={chartMargin}>
          <defs>
            <pattern id="pnlGapHatch" width={6} height={6} patternUnits="userSpaceOnUse" patternTransform="rotate(45)">
              <line x1={0} y1={0} x2={0} y2={6} stroke="var(--line-strong)" strokeWidth={1} opacity={0.5} />
            </pattern>
          </defs>
          <XAxis
            type="number"
            dataKey="t"
            domain={extent}
            ticks={axisTicks(extent)}
            tickFormatter={tickLabel(windowMs)}
            allowDataOverflow
            stroke="var(--line-strong)"
            tick={{ fill: "var(--muted)", fontSize: 11 }}
          />
          <YAxis
            width={64}
            domain={["auto", "auto"]}
            tickFormatter={(v: number) => (metric.unit === "ratio" ? `${Math.round(v * 100)}%` : formatSignedUsd(v))}
            stroke="var(--line-strong)"
            tick={{ fill: "var(--muted)", fontSize: 11 }}
          />
          {gaps.map(([from, to]) => (
            <ReferenceArea key={`gap${from}`} x1={from} x2={to} fill="url(#pnlGapHatch)" fillOpacity={1} stroke="none" ifOverflow="hidden" className="pnl-gap" />
          ))}
          {crossesZero(values) ? <ReferenceLine y={0} stroke="var(--line-strong)" /> : null}
          <Tooltip content={<ChartTooltip metric={metric} windowMs={windowMs} t={t} />} />
          {runs.slice(1).map((_, r) => (
            <Line
              key={`bridge${r}`}
              dataKey={`bridge${r}`}
              connectNulls
              stroke="var(--accent)"
              strokeWidth={1.5}
              strokeDasharray="4 4"
              strokeOpacity={0.5}
              dot={false}
              activeDot={false}
              isAnimationActive={false}
              className="pnl-bridge"
            />
          ))}
          {runs.map((_, r) => (
            <Line key={`run${r}`} type="monotone" dataKey={`run${r}`} stroke="var(--accent)" strokeWidth={2} dot={false} isAnimationActive={false} />
          ))}
          {head?.value !== undefined ? (
            <ReferenceDot x={head.t} y={head.value} r={4} shape={(props: { cx?: number; cy?: number }) => <HeadDot {...props} current={headCurrent} now={now} />} />
          ) : null}
        </LineChart>
      </ResponsiveContainer>
    </div>
  );
}

// The host screens re-render on their own polls; the chart only changes with its own answer.
export const PnlChart = memo(function PnlChart({ client, agentId }: { client: SidecarClient; agentId?: string }) {
  const t = useTranslate();
  const [rangeId, setRangeId] = useState<PnlRangeId>("24H");
  const [metricId, setMetricId] = useState<PnlMetricId>("total");
  const [seen, setSeen] = useState(false);
  const range = rangeById(rangeId);
  const metric = metricById(metricId);

  const { data, error } = usePolling(
    () =>
      client.pnlSeries({
        ...(agentId !== undefined ? { agentId } : {}),
        sinceMs: Date.now() - range.windowMs,
        bucketMs: range.bucketMs,
      }),
    60_000,
    [client, agentId, rangeId],
  );

  const oneAgent = agentId !== undefined;
  const uncoveredHere = oneAgent ? data?.uncoveredWallets?.[0] : undefined;
  const totalChange = data ? changeOver(data.points, metricById("total")) : undefined;
  const content = uncoveredHere !== undefined || totalChange !== undefined;
  useEffect(() => {
    if (content) setSeen(true);
  }, [content]);

  const now = useMemo(() => Date.now(), [data, range.windowMs]);
  if (error === null && !content && !seen) return null;

  const showSwitches = data !== null && uncoveredHere === undefined;
  const heading = (
    <SectionHeading
      hint={showSwitches ? scopeHint(t, data, oneAgent, now, range.windowMs) : undefined}
      right={
        showSwitches ? (
          <div className="flex flex-wrap items-center gap-2">
            <SegmentedControl
              value={metricId}
              onChange={(id) => setMetricId(id as PnlMetricId)}
              tabs={pnlMetrics.map((m) => ({ id: m.id, label: t(`components2.pnlChart.metric.${m.id}`), hint: t(`components2.pnlChart.metricHint.${m.id}`) }))}
            />
            <SegmentedControl value={rangeId} onChange={(id) => setRangeId(id as PnlRangeId)} tabs={pnlRanges.map((r) => ({ id: r.id, label: r.id }))} />
          </div>
        ) : undefined
      }
    >
      {t("components2.pnlChart.heading")}
    </SectionHeading>
  );

  return (
    <section aria-label={t("components2.pnlChart.heading")} data-testid="pnl-section">
      {heading}
      {error !== null ? <p className="m-0 mb-2 text-[13px] text-danger">{error}</p> : null}
      {data ? <Body series={data} metric={metric} rangeId={rangeId} oneAgent={oneAgent} now={now} /> : null}
    </section>
  );
});

function Body({ series, metric, rangeId, oneAgent, now }: { series: PnlSeries; metric: PnlMetric; rangeId: PnlRangeId; oneAgent: boolean; now: number }) {
  const t = useTranslate();
  const range = rangeById(rangeId);
  const uncovered = series.uncoveredWallets ?? [];

  if (oneAgent && uncovered[0]) {
    const key = uncovered[0].reason === "no-activity-read" ? "components2.pnlChart.uncoveredNoActivity" : "components2.pnlChart.uncoveredUnpaged";
    return <p className="m-0 text-[13px] text-text-2">{t(key)}</p>;
  }

  const last = series.points[series.points.length - 1];
  const lastValue = last ? metric.value(last) : undefined;
  const change = changeOver(series.points, metric);
  const totalChange = changeOver(series.points, metricById("total"));
  const extent = axisExtent(now, range.windowMs, series.firstSampleAt);

  let drawing;
  if (totalChange === undefined) {
    drawing = (
      <Placeholder
        extent={extent}
        windowMs={range.windowMs}
        title={t("components2.pnlChart.noLineYet", { range: range.id })}
        sub={t("components2.pnlChart.samplesGroup", { bucket: bucketText(t, range.bucketMs) })}
      />
    );
  } else if (series.points.every((point) => metric.value(point) === undefined)) {
    drawing = (
      <Placeholder
        extent={extent}
        windowMs={range.windowMs}
        title={t("components2.pnlChart.metricEmpty", { metric: t(`components2.pnlChart.metric.${metric.id}`) })}
        sub={t("components2.pnlChart.metricEmptyNoPositions")}
      />
    );
  } else {
    drawing = <Chart series={series} metric={metric} windowMs={range.windowMs} />;
  }

  return (
    <div className="flex flex-col gap-2">
      {lastValue !== undefined ? (
        <div className="flex flex-wrap items-baseline gap-x-2 text-[13px]" data-testid="pnl-headline">
          <span className={mergeClasses("font-display text-[22px] font-semibold tabular-nums", signTone(lastValue))}>{figure(metric, lastValue)}</span>
          <span className="text-text-2">{t(metric.headlineKey)}</span>
          {change !== undefined ? (
            <span className={signTone(change.abs)}>
              {metric.unit === "ratio"
                ? t("components2.pnlChart.points", { n: pointsFigure(change.abs) })
                : `${formatSignedUsd(change.abs)}${change.pct !== undefined ? ` (${percentFigure(change.abs, change.pct)})` : ""}`}
              <span className="text-text-2">{t("components2.pnlChart.overLast", { range: range.id })}</span>
            </span>
          ) : null}
        </div>
      ) : null}
      {uncovered.length > 0 || series.partialBuckets > 0 ? (
        <div className="flex flex-col text-[12px] text-warn">
          {uncovered.length > 0 ? (
            <span>
              {t("components2.pnlChart.excludes", {
                list: uncovered
                  .map((w) => t("components2.pnlChart.walletVenues", { n: w.walletIndex, venues: w.venues.map(venueLabel).join(", ") }))
                  .join(", "),
              })}
            </span>
          ) : null}
          {series.partialBuckets > 0 ? <span>{t("components2.pnlChart.partialBuckets", { n: series.partialBuckets })}</span> : null}
        </div>
      ) : null}
      {drawing}
    </div>
  );
}
