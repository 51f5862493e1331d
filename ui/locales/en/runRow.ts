declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    runRow: typeof import("./runRow").default;
  }
}

export default {
  "components2.runRow.badgeError": "analysis error",
  "components2.runRow.badgeSilent": "silent",
  "components2.runRow.badgeAnalysis": "analysis",
  "components2.runRow.usage_one": "{n} model call · {tokensIn} tokens in / {tokensOut} out",
  "components2.runRow.usage_other": "{n} model calls · {tokensIn} tokens in / {tokensOut} out",
  "components2.runRow.nothingToReport": "Nothing to report from this analysis.",
  "components2.runRow.errorOutOfCredit": "The model account is out of credit — top it up under Settings → Account, then run again.",
  "components2.runRow.errorCredentialRejected": "The model credential was rejected — check it under Settings → LLM, then run again.",
  "components2.runRow.errorContentFiltered": "The model refused this request — its content filter blocked the prompt.",
  "components2.runRow.errorNetworkUnreachable": "Couldn't reach the model service — check the network connection, then run again.",
  "components2.runRow.errorTimedOut": "The model didn't answer in time — the next scheduled run will try again.",
  "components2.runRow.errorGeneric": "This analysis didn't finish. Open the trace for what went wrong.",
  "components2.traceLink.viewTrace": "View trace",
  "components2.traceLink.noTrace": "no trace",
  "components2.traceLink.noTraceTooltip": "No decision trace was recorded for this order.",
};
