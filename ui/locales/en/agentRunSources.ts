declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    agentRunSources: typeof import("./agentRunSources").default;
  }
}

export default {
  "agentRun.runDetail.fetchedFromHouse": "Fetched a page",
  "agentRun.runDetail.fetchedFrom": "Fetched from {source}",
  "agentRun.runDetail.searchedHouse": "Searched the web",
  "agentRun.runDetail.searchedSource": "Searched {source}",
  "agentRun.runDetail.consultedHouse": "Consulted a source",
  "agentRun.runDetail.consultedSource": "Consulted {source}",
};
