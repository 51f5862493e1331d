// The drawing of the profit/loss chart, in a chunk of its own with the charting library: the screens that
// show the chart render its heading and figures at once and the drawing when this arrives.

import { useMemo } from "react";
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
import type { PnlSeries } from "../runtime-client/types";
import { mergeClasses } from "../shell/cn";
import { formatShortDate, formatSignedUsd, formatTime } from "../shell/format";
import { useTranslate, type TranslateFn } from "../shell/i18n";
import { axisExtent, axisTicks, crossesZero, gapFactor, metricById, pnlMetrics, splitRuns, type PnlMetric } from "./pnlModel";
import { figure, signTone } from "./pnlFigures";

const chartMargin = { top: 4, right: 8, bottom: 0, left: 8 };
const day = 86_400_000;


function tickLabel(windowMs: number) {
  return (t: number) => (windowMs <= day ? formatTime(t) : formatShortDate(t));
}

type Row = { t: number; value?: number; total?: number; realized?: number; unrealized?: number; [series: string]: number | undefined };

/** The axes of an empty window, drawn under the placeholder's note. */
export function EmptyAxes({ extent, windowMs }: { extent: [number, number]; windowMs: number }) {
  return (
    <ResponsiveContainer width="100%" height={200}>
      <LineChart data={[]} margin={chartMargin}>
        <XAxis type="number" dataKey="t" domain={extent} ticks={axisTicks(extent)} tickFormatter={tickLabel(windowMs)} stroke="var(--line-strong)" tick={{ fill: "var(--muted)", fontSize: 11 }} />
        <YAxis domain={[0, 1]} tick={false} width={64} stroke="var(--line-strong)" />
      </LineChart>
    </ResponsiveContainer>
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

export function Chart({ series, metric, windowMs }: { series: PnlSeries; metric: PnlMetric; windowMs: number }) {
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

