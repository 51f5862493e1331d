// "Profit/loss over time": one metric of the recorded samples over a chosen window, split where samples
// are missing (hatched band, dashed bridge), with a headline figure and what the curve covers.

import { memo, useEffect, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { PnlSeries } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { formatSignedUsd, venueLabel } from "../kit/format";
import { pluralGroup, useTranslate } from "../kit/i18n";
import { useNowPer } from "../kit/useNowPer";
import { usePolling } from "../kit/usePolling";
import { SectionHeading, SegmentedControl } from "../kit/widgets";
import "./agentOps.css";
import { figure, signTone } from "./pnlFigures";
import { Chart, EmptyAxes } from "./PnlPlot";
import {
  axisExtent,
  bucketText,
  changeOver,
  metricById,
  percentFigure,
  pnlMetrics,
  pnlRanges,
  pointsFigure,
  rangeById,
  scopeHint,
  type PnlMetric,
  type PnlMetricId,
  type PnlRangeId,
} from "./pnlModel";

function Placeholder({ extent, windowMs, title, sub }: { extent: [number, number]; windowMs: number; title: string; sub?: string }) {
  return (
    <div className="relative h-[200px]" data-testid="pnl-placeholder">
      <EmptyAxes extent={extent} windowMs={windowMs} />
      <div className="pointer-events-none absolute inset-0 flex flex-col items-center justify-center gap-1 text-center">
        <div className="text-[14px] font-semibold text-text-2">{title}</div>
        {sub ? <div className="text-[12px] text-muted">{sub}</div> : null}
      </div>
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

  const now = useNowPer([data, range.windowMs]);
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
          {series.partialBuckets > 0 ? <span>{t(pluralGroup("components2.pnlChart")("partialBuckets", series.partialBuckets), { n: series.partialBuckets })}</span> : null}
        </div>
      ) : null}
      {drawing}
    </div>
  );
}
