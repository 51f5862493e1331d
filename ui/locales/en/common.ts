declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    common: typeof import("./common").default;
  }
}

export default {
  "common.retry": "Retry",
  "common.cancel": "Cancel",
  "common.close": "Close",
  "common.save": "Save",
  "common.refresh": "Refresh",
  "common.loading": "Loading…",
  "common.saving": "Saving…",
  "common.saved": "Saved",
  "common.whatIsThis": "What is this?",
  "common.rel.secondsAgo": "{s}s ago",
  "common.rel.minutesAgo": "{m}m ago",
  "common.rel.hoursAgo": "{h}h ago",
};
