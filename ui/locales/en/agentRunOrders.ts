declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    agentRunOrders: typeof import("./agentRunOrders").default;
  }
}

export default {
  "agentRun.orders.allFilter": "All",
  "agentRun.orders.allFilterHint": "every order decision this agent has made",
  "agentRun.orders.submittedFilter": "Submitted",
  "agentRun.orders.submittedFilterHint": "accepted by the venue — see Open orders for whether it is still live",
  "agentRun.orders.blockedFilter": "Blocked",
  "agentRun.orders.blockedFilterHint": "refused by Tavrelin's own gate — never sent to the venue",
  "agentRun.orders.rejectedFilter": "Rejected",
  "agentRun.orders.rejectedFilterHint": "refused when signing — never sent to the venue",
  "agentRun.orders.failedFilter": "Failed",
  "agentRun.orders.failedFilterHint": "sent, but the venue or the network errored",
  "agentRun.orders.openOrdersTab": "Open orders",
  "agentRun.orders.orderHistoryTab": "Order history",
  "agentRun.orders.openOrdersUnreadableHint": "could not be read from the venue: {error} — so this is not proof that nothing is open.",
  "agentRun.orders.openIntro": "Read live from the venue: these orders have not filled yet, so each one can still spend money. Orders you placed by hand on the venue's own site appear here too.",
  "agentRun.orders.openUnreadableWarning": "could not be read from the venue: {error} — so this list is not proof that nothing is open.",
  "agentRun.orders.openEmptyUnreadable": "Nothing to show — the venue's order book could not be read, which is not the same as having no open orders.",
  "agentRun.orders.openEmptyNone": "No open orders at the venue. Every order this agent placed has filled or expired.",
  "agentRun.orders.historyIntro": "Tavrelin's own record of every order decision, newest first — including the ones that never reached the venue. A submitted order here may still be live; Open orders is what says so.",
  "agentRun.orders.historyEmptyWindow": "No orders in the {range}. This agent has older ones — widen the window to see them.",
  "agentRun.orders.historyEmptyNone": "No orders yet. Every order this agent decides on lands here — including the ones that were refused before reaching the venue.",
  "agentRun.orders.historyEmptyFiltered_one": "No {filter} orders. {n} order under the other filters.",
  "agentRun.orders.historyEmptyFiltered_other": "No {filter} orders. {n} orders under the other filters.",
  "agentRun.orders.openBadge": "open",
  "agentRun.orders.notInRecordNote": "Not in Tavrelin's record — placed outside this agent, or older than the last 200 orders. The venue names the side by token only, so there is no market question or YES/NO to show.",
  "agentRun.orders.sharesLeftLabel": "shares left",
  "agentRun.orders.sharesLeftHint": "shares still waiting to fill — less than the order asked for if it has partly filled",
  "agentRun.orders.priceLabel": "price",
  "agentRun.orders.priceHint": "the limit price these shares are waiting at",
  "agentRun.orders.wouldReturnLabel": "would return",
  "agentRun.orders.wouldCostLabel": "would cost",
  "agentRun.orders.wouldReturnHint": "what the remaining shares would return if this order fills at its limit price",
  "agentRun.orders.wouldCostHint": "what the remaining shares would cost if this order fills at its limit price",
  "agentRun.orders.tokenIdLabel": "token {id}",
};
