// The drawing of the profit/loss chart, in SVG of our own: a time axis, a value axis with round ticks, the
// runs of samples as monotone curves, dashed bridges and hatched bands over the holes, the live head, and
// a tooltip that follows the pointer to the nearest sample.

import { useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type MouseEvent, type ReactNode } from "react";
import type { PnlSeries } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { useNowPer } from "../kit/useNowPer";
import { formatShortDate, formatSignedUsd, formatTime } from "../kit/format";
import { useTranslate, type TranslateFn } from "../kit/i18n";
import { besidePointer, linearScale, monotonePath, nearestIndex, niceTicks, type Point } from "./pnlGeometry";
import { axisExtent, axisTicks, crossesZero, gapFactor, metricById, pnlMetrics, splitRuns, type PnlMetric } from "./pnlModel";
import { figure, signTone } from "./pnlFigures";

const height = 200;
const margin = { top: 4, right: 8, bottom: 0, left: 8 };
const valueAxisWidth = 64;
const timeAxisHeight = 30;
const tickLength = 6;
const fontSize = 11;
const day = 86_400_000;

/** The plotting area inside the drawing, in pixels. */
type Frame = { left: number; right: number; top: number; bottom: number };

function frameOf(width: number): Frame {
  return { left: margin.left + valueAxisWidth, right: width - margin.right, top: margin.top, bottom: height - margin.bottom - timeAxisHeight };
}

function tickLabel(windowMs: number) {
  return (t: number) => (windowMs <= day ? formatTime(t) : formatShortDate(t));
}

/** The width the drawing has, followed as the window resizes (0 until laid out). */
function useWidth() {
  const ref = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    setWidth(element.getBoundingClientRect().width);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(([entry]) => {
      if (entry) setWidth(entry.contentRect.width);
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [ref, width] as const;
}

type SurfaceProps = {
  draw: (frame: Frame) => ReactNode;
  /** HTML over the drawing (the tooltip), placed in the same pixels. */
  overlay?: (frame: Frame) => ReactNode;
  /** HTML under the drawing, in the same pixels: what moves endlessly is an HTML element, so that moving
   * it lays nothing out and, where the page is composited, paints nothing either. */
  underlay?: (frame: Frame) => ReactNode;
  onMove?: (e: MouseEvent<SVGSVGElement>, frame: Frame) => void;
  onLeave?: () => void;
};

function Surface({ draw, overlay, underlay, onMove, onLeave }: SurfaceProps) {
  const [ref, width] = useWidth();
  const frame = frameOf(width);
  return (
    <div ref={ref} className="relative w-full" style={{ height }}>
      {width > 0 ? (
        <>
          {underlay?.(frame)}
          <svg
            width={width}
            height={height}
            viewBox={`0 0 ${width} ${height}`}
            className="relative block"
            onMouseMove={onMove ? (e) => onMove(e, frame) : undefined}
            onMouseLeave={onLeave}
          >
            {draw(frame)}
          </svg>
          {overlay?.(frame)}
        </>
      ) : null}
    </div>
  );
}

function TimeAxis({ frame, extent, windowMs }: { frame: Frame; extent: [number, number]; windowMs: number }) {
  const x = linearScale(extent, [frame.left, frame.right]);
  const label = tickLabel(windowMs);
  const ticks = axisTicks(extent);
  return (
    <g>
      <line x1={frame.left} y1={frame.bottom} x2={frame.right} y2={frame.bottom} stroke="var(--line-strong)" />
      {ticks.map((t, i) => {
        // The last label ends at the axis's end instead of running past the drawing.
        const last = i === ticks.length - 1;
        return (
          <g key={i}>
            <line x1={x(t)} y1={frame.bottom + tickLength} x2={x(t)} y2={frame.bottom} stroke="var(--line-strong)" />
            <text x={last ? frame.right : x(t)} y={frame.bottom + tickLength + 2} dy="0.71em" textAnchor={last ? "end" : "middle"} fontSize={fontSize} fill="var(--muted)">
              {label(t)}
            </text>
          </g>
        );
      })}
    </g>
  );
}

function ValueAxis({ frame, ticks, y, format }: { frame: Frame; ticks: readonly number[]; y?: (v: number) => number; format?: (v: number) => string }) {
  return (
    <g>
      <line x1={frame.left} y1={frame.top} x2={frame.left} y2={frame.bottom} stroke="var(--line-strong)" />
      {y && format
        ? ticks.map((v) => (
            <g key={v}>
              <line x1={frame.left - tickLength} y1={y(v)} x2={frame.left} y2={y(v)} stroke="var(--line-strong)" />
              {/* The top label is kept inside the drawing. */}
              <text x={frame.left - tickLength - 2} y={Math.max(y(v), frame.top + fontSize * 0.45)} dy="0.355em" textAnchor="end" fontSize={fontSize} fill="var(--muted)">
                {format(v)}
              </text>
            </g>
          ))
        : null}
    </g>
  );
}

/** The axes of an empty window, drawn under the placeholder's note. */
export function EmptyAxes({ extent, windowMs }: { extent: [number, number]; windowMs: number }) {
  return (
    <Surface
      draw={(frame) => (
        <>
          <TimeAxis frame={frame} extent={extent} windowMs={windowMs} />
          <ValueAxis frame={frame} ticks={[]} />
        </>
      )}
    />
  );
}

type Row = { t: number; value?: number; total?: number; realized?: number; unrealized?: number };

function ChartTooltip({ row, metric, windowMs, t }: { row: Row; metric: PnlMetric; windowMs: number; t: TranslateFn }) {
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
          const value = row[m.id as "total" | "realized" | "unrealized"];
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

/** The tooltip box beside the pointer, flipped before it where it would leave the plotting area. */
function TooltipBox({ frame, x, y, children }: { frame: Frame; x: number; y: number; children: ReactNode }) {
  const ref = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  // It glides from one sample to the next, but appears where it is.
  const [glide, setGlide] = useState(false);
  useEffect(() => setGlide(true), []);
  // Its size follows what it shows.
  useLayoutEffect(() => {
    const box = ref.current?.getBoundingClientRect();
    if (!box) return;
    setSize((size) => (box.width !== size.width || box.height !== size.height ? { width: box.width, height: box.height } : size));
  }, [children]);
  const left = besidePointer(x, size.width, frame.left, frame.right - frame.left);
  const top = besidePointer(y, size.height, frame.top, frame.bottom - frame.top);
  return (
    <div
      ref={ref}
      className={mergeClasses("pointer-events-none absolute left-0 top-0", glide && "pnl-tooltip-glide")}
      style={{ transform: `translate(${left}px, ${top}px)` }}
    >
      {children}
    </div>
  );
}

function HeadDot({ cx, cy }: { cx: number; cy: number }) {
  return (
    <g data-testid="pnl-head">
      <circle cx={cx} cy={cy} r={4} fill="var(--accent)" stroke="var(--bg)" strokeWidth={1.5} />
    </g>
  );
}

/** The pulse under a current head dot: a dot of the head's size that grows and fades, in phase with the clock. */
function HeadPulse({ cx, cy, now }: { cx: number; cy: number; now: number }) {
  return (
    <span aria-hidden="true" className="pointer-events-none absolute h-2 w-2" style={{ left: cx - 4, top: cy - 4 }}>
      <span data-testid="pnl-head-pulse" className="pnl-head-pulse block h-2 w-2 rounded-full" style={{ animationDelay: `-${now % 3000}ms` }} />
    </span>
  );
}

/** The stretches of a run where the metric has a value: a sample without one breaks the curve. */
function segments(run: readonly Row[]): Row[][] {
  const out: Row[][] = [];
  let current: Row[] = [];
  for (const row of run) {
    if (row.value === undefined) {
      if (current.length > 0) out.push(current);
      current = [];
    } else current.push(row);
  }
  if (current.length > 0) out.push(current);
  return out;
}

export function Chart({ series, metric, windowMs }: { series: PnlSeries; metric: PnlMetric; windowMs: number }) {
  const t = useTranslate();
  const id = useId().replace(/:/g, "");
  // The current time is fixed per answer and window, so a redraw on hover does not move the axis.
  const now = useNowPer([series.points, series.bucketMs, series.firstSampleAt, windowMs]);
  const extent = axisExtent(now, windowMs, series.firstSampleAt);
  const { runs, gaps } = useMemo(() => splitRuns(series.points, series.bucketMs), [series.points, series.bucketMs]);
  const [pointer, setPointer] = useState<{ index: number; y: number } | null>(null);

  const rowRuns: Row[][] = runs.map((run) =>
    run.map((sample) => ({
      t: sample.t,
      value: metric.value(sample),
      total: metricById("total").value(sample),
      realized: metricById("realized").value(sample),
      unrealized: metricById("unrealized").value(sample),
    })),
  );
  const rows = rowRuns.flat();
  const values = rows.map((row) => row.value);
  const defined = values.filter((v): v is number => v !== undefined);
  // Steps of whole percents for a ratio and whole cents for money (0.01 either way), so no two labels
  // read the same.
  const ticks = defined.length > 0 ? niceTicks(Math.min(...defined), Math.max(...defined), 5, 0.01) : [0, 1];
  const head = rows[rows.length - 1];
  const headCurrent = head !== undefined && now - head.t <= gapFactor * series.bucketMs;
  const headShown = head?.value !== undefined && head.t >= extent[0] && head.t <= extent[1];
  const scalesOf = (frame: Frame) => ({
    x: linearScale(extent, [frame.left, frame.right]),
    y: linearScale([ticks[0]!, ticks[ticks.length - 1]!], [frame.bottom, frame.top]),
  });
  const format = (v: number) => (metric.unit === "ratio" ? `${Math.round(v * 100)}%` : formatSignedUsd(v));

  return (
    <div className="h-[200px]" data-testid="pnl-chart" data-runs={runs.length} data-gaps={gaps.length}>
      <Surface
        onMove={(e, frame) => {
          const box = e.currentTarget.getBoundingClientRect();
          const [px, py] = [e.clientX - box.left, e.clientY - box.top];
          const x = linearScale(extent, [frame.left, frame.right]);
          const inside = px >= frame.left && px <= frame.right && py >= frame.top && py <= frame.bottom;
          const index = inside ? nearestIndex(rows.map((row) => x(row.t)), px) : -1;
          setPointer(index < 0 ? null : { index, y: py });
        }}
        onLeave={() => setPointer(null)}
        underlay={(frame) => {
          if (!headShown || !headCurrent) return null;
          const { x, y } = scalesOf(frame);
          return <HeadPulse cx={x(head.t)} cy={y(head.value!)} now={now} />;
        }}
        draw={(frame) => {
          const { x, y } = scalesOf(frame);
          const at = (row: Row): Point => ({ x: x(row.t), y: y(row.value!) });
          const plotHeight = frame.bottom - frame.top;
          const active = pointer ? rows[pointer.index] : undefined;
          return (
            <>
              <defs>
                <clipPath id={`${id}-area`}>
                  <rect x={frame.left} y={frame.top} width={frame.right - frame.left} height={plotHeight} />
                </clipPath>
                {/* Curves are cut at the time axis's ends only, so a stroke at the top or bottom stays whole. */}
                <clipPath id={`${id}-lines`}>
                  <rect x={frame.left} y={frame.top - plotHeight / 2} width={frame.right - frame.left} height={plotHeight * 2} />
                </clipPath>
                <pattern id="pnlGapHatch" width={6} height={6} patternUnits="userSpaceOnUse" patternTransform="rotate(45)">
                  <line x1={0} y1={0} x2={0} y2={6} stroke="var(--line-strong)" strokeWidth={1} opacity={0.5} />
                </pattern>
              </defs>
              <TimeAxis frame={frame} extent={extent} windowMs={windowMs} />
              <ValueAxis frame={frame} ticks={ticks} y={y} format={format} />
              {gaps.map(([from, to]) => (
                <rect
                  key={`gap${from}`}
                  className="pnl-gap"
                  x={x(from)}
                  y={frame.top}
                  width={Math.max(0, x(to) - x(from))}
                  height={plotHeight}
                  fill="url(#pnlGapHatch)"
                  clipPath={`url(#${id}-area)`}
                />
              ))}
              {crossesZero(values) ? <line x1={frame.left} y1={y(0)} x2={frame.right} y2={y(0)} stroke="var(--line-strong)" /> : null}
              {active ? <path d={`M${x(active.t)},${frame.top}L${x(active.t)},${frame.bottom}`} stroke="#ccc" pointerEvents="none" /> : null}
              <g clipPath={`url(#${id}-lines)`} fill="none" stroke="var(--accent)">
                {rowRuns.slice(1).map((run, r) => {
                  const [from, to] = [rowRuns[r]![rowRuns[r]!.length - 1]!, run[0]!];
                  return from.value === undefined || to.value === undefined ? null : (
                    <path key={`bridge${r}`} className="pnl-bridge" d={monotonePath([at(from), at(to)])} strokeWidth={1.5} strokeDasharray="4 4" strokeOpacity={0.5} />
                  );
                })}
                {rowRuns.flatMap((run, r) => segments(run).map((part, s) => <path key={`run${r}-${s}`} className="pnl-line" d={monotonePath(part.map(at))} strokeWidth={2} />))}
              </g>
              {active?.value !== undefined ? <circle cx={x(active.t)} cy={y(active.value)} r={4} fill="var(--accent)" stroke="#fff" strokeWidth={2} /> : null}
              {headShown ? <HeadDot cx={x(head.t)} cy={y(head.value!)} /> : null}
            </>
          );
        }}
        overlay={(frame) => {
          const active = pointer ? rows[pointer.index] : undefined;
          if (!pointer || !active) return null;
          const x = linearScale(extent, [frame.left, frame.right]);
          return (
            <TooltipBox frame={frame} x={x(active.t)} y={pointer.y}>
              <ChartTooltip row={active} metric={metric} windowMs={windowMs} t={t} />
            </TooltipBox>
          );
        }}
      />
    </div>
  );
}
