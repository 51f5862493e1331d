declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    agentOps: typeof import("./agentOps").default;
  }
}

export default {
  "components2.agentSummary.showAllLines": "Show all {n} lines",
  "components2.agentSummary.showLess": "Show less",
  "components2.approvalList.actionOrderPlace": "Place an order",
  "components2.approvalList.actionPositionClose": "Close a position",
  "components2.approvalList.labelEst": "est.",
};
