declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    toolCallDetail: typeof import("./toolCallDetail").default;
  }
}

export default {
  "components2.toolCallDetail.noOpenPositions": "No open positions.",
  "components2.toolCallDetail.noMarketsReturned": "No markets returned.",
  "components2.toolCallDetail.noRestingOrders": "No resting orders.",
  "components2.toolCallDetail.labelVerdict": "verdict ",
  "components2.toolCallDetail.labelOutcome": "outcome",
  "components2.toolCallDetail.labelSize": "size",
  "components2.toolCallDetail.labelLimit": "limit",
  "components2.toolCallDetail.labelEst": "est.",
  "components2.toolCallDetail.labelSide": "side",
  "components2.toolCallDetail.labelPrice": "price",
  "components2.toolCallDetail.labelState": "state",
  "components2.toolCallDetail.labelAvailable": "available",
  "components2.toolCallDetail.labelMode": "mode",
  "components2.toolCallDetail.labelMarket": "market",
  "components2.toolCallDetail.labelShares": "shares",
  "components2.toolCallDetail.labelAvg": "avg",
  "components2.toolCallDetail.labelNow": "now",
  "components2.toolCallDetail.labelValue": "value",
  "components2.toolCallDetail.labelExpires": "expires",
  "components2.toolCallDetail.perShare": "{price}/share",
};
