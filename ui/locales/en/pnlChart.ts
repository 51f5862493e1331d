declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    pnlChart: typeof import("./pnlChart").default;
  }
}

export default {
  "components2.pnlChart.heading": "Profit/loss over time",
  "components2.pnlChart.metric.total": "Total",
  "components2.pnlChart.metric.realized": "Realized",
  "components2.pnlChart.metric.unrealized": "Unrealized",
  "components2.pnlChart.metric.openRoi": "ROI",
  "components2.pnlChart.metricHint.total": "Money made or lost so far: sales and payouts minus purchases, plus what open positions are worth now",
  "components2.pnlChart.metricHint.realized": "Profit or loss already locked in by selling or redeeming",
  "components2.pnlChart.metricHint.unrealized": "What open positions are worth now minus what they cost",
  "components2.pnlChart.metricHint.openRoi": "Return on the money still in open positions",
  "components2.pnlChart.inTotal": "in total",
  "components2.pnlChart.alreadySold": "Already sold",
  "components2.pnlChart.stillHeld": "Still held",
  "components2.pnlChart.onOpenPositions": "on open positions",
  "components2.pnlChart.scopeAllAgents": "All your agents together",
  "components2.pnlChart.scopeThisAgent": "This agent's wallet",
  "components2.pnlChart.scopeShared": "This wallet is shared with {names}",
  "components2.pnlChart.scopeRecordingStarted": "Recording started {when}, so the line is shorter than the window",
  "components2.pnlChart.today": "today",
  "components2.pnlChart.daysAgo_one": "{n} day ago",
  "components2.pnlChart.daysAgo_other": "{n} days ago",
  "components2.pnlChart.scopeIncludesClosed": "Positions already closed count too",
  "components2.pnlChart.uncoveredNoActivity": "This venue doesn't report the wallet's trading history, so no profit-and-loss line can be drawn for this agent.",
  "components2.pnlChart.uncoveredUnpaged": "This venue's trading history can't be read completely, so no profit-and-loss line can be drawn for this agent.",
  "components2.pnlChart.points": "{n} pts",
  "components2.pnlChart.overLast": " over the last {range}",
  "components2.pnlChart.excludes": "excludes {list}",
  "components2.pnlChart.walletVenues": "wallet {n} ({venues})",
  "components2.pnlChart.partialBuckets_one": "{n} interval omitted — not every wallet reported",
  "components2.pnlChart.partialBuckets_other": "{n} intervals omitted — not every wallet reported",
  "components2.pnlChart.metricEmpty": "No {metric} line over this window",
  "components2.pnlChart.metricEmptyNoPositions": "There were no open positions to measure against.",
  "components2.pnlChart.noLineYet": "No {range} line yet",
  "components2.pnlChart.samplesGroup": "samples group into {bucket} intervals here",
  "components2.pnlChart.bucketMinute": "{n}-minute",
  "components2.pnlChart.bucketHour": "{n}-hour",
};
