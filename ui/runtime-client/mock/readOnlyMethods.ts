// The calls the screens repeat at rest that only read the mock's state. A runtime that keeps the state
// on disk (the stand-in) need not write it again after their answers; the mock's tests hold that none of
// them changes the state.

export const mockReadOnlyMethods: ReadonlySet<string> = new Set([
  "account.balance",
  "account.status",
  "account.usage",
  "agent.results",
  "agent.status",
  "approval.pending",
  "auth.list",
  "autonomy.status",
  "config.getAgents",
  "judgments.list",
  "orders.list",
  "pnl.series",
  "polymarket.redeemableSummary",
  "positions.list",
  "wallet.status",
]);
