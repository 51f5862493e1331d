declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    creditUsage: typeof import("./creditUsage").default;
  }
}

export default {
  "account.creditUsage.heading": "Credit usage",
  "account.creditUsage.summary": "{spent} Credits used in the last {days} days · {balance} left",
  "account.creditUsage.detail": "{runs} analyses · about {perRun} Credits each · balance covers about {covers} more",
  "account.creditUsage.seeCharges": "See every charge →",
  "account.spendDetail.title": "Spend detail",
  "account.spendDetail.subtitle": "Every metered charge from {since} to {until} · {total} Credits total.",
  "account.spendDetail.loadError": "Could not load the charges: {error}",
  "account.spendDetail.loading": "loading charges…",
  "account.spendDetail.empty": "No charges in this period.",
  "account.spendDetail.colWhen": "When",
  "account.spendDetail.colKind": "Kind",
  "account.spendDetail.colTokens": "Tokens in / out",
  "account.spendDetail.colCredits": "Credits",
  "account.spendDetail.truncated": "Showing the latest {n} charges only.",
  "components2.creditUsageDock.creditUsedAriaLabel": "Credit used",
  "components2.creditUsageDock.openTitle": "Open Credits — drag to move",
  "components2.creditUsageDock.usedMiddle": " Credits used · ",
  "components2.creditUsageDock.leftSuffix": " left",
};
