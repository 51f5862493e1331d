declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    agentRunActivity: typeof import("./agentRunActivity").default;
  }
}

export default {
  "agentRun.activity.agentActivityTab": "Agent activity",
  "agentRun.activity.venueActivityTab": "Venue activity",
  "agentRun.activity.agentFeedIntro": "What this agent did itself: its runs, the markets it decided to trade, and the orders that never reached the venue (blocked, rejected or failed). Orders that reached the venue show their fills under Venue activity.",
  "agentRun.activity.noAgentActivity": "No agent activity yet.",
  "agentRun.activity.venueFeedIntroBefore": "Reported by {venue} for wallet ",
  "agentRun.activity.venueFeedIntroAfter": " — including anything traded outside this agent.",
  "agentRun.activity.paperExchangeName": "the paper exchange",
  "agentRun.activity.venueHistoryUnavailable": "venue history unavailable: {error}",
  "agentRun.activity.noVenueActivity": "No venue activity on this wallet yet.",
  "agentRun.activity.unknownMarket": "unknown market",
  "agentRun.activity.loadMoreVenue": "Load older entries",
};
