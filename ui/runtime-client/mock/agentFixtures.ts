// Fixed data of the mock's agents area: the default strategy's facts and the agents' status rows.

type ParamDeclaration = {
  type: "number" | "integer" | "string" | "boolean";
  default: unknown;
  enforced: boolean;
  description: string;
  min?: number;
  max?: number;
  exclusiveMin?: number;
  enum?: string[];
  unit?: string;
};

export const defaultStrategyFacts: {
  name: string;
  files: string[];
  scripts: string[];
  tools: string[];
  moneyMovers: string[];
  venueClasses: string[];
  params: Record<string, ParamDeclaration>;
} = {
  name: "default-prediction",
  files: ["SKILL.md", "strategy.json", "scripts/size.mjs"],
  scripts: ["scripts/size.mjs"],
  tools: ["market.snapshot", "order.place", "position.close"],
  moneyMovers: ["order.place", "position.close"],
  venueClasses: ["prediction"],
  params: {
    sizeTierSmall: { type: "number", default: 5, enforced: true, min: 1, max: 100, description: "USD size of a small position" },
    maxBankrollFraction: {
      type: "number",
      default: 0.25,
      enforced: true,
      min: 0,
      max: 1,
      description: "largest share of the bankroll in one market",
    },
    advocateBlockStrength: {
      type: "integer",
      default: 7,
      enforced: true,
      min: 0,
      max: 10,
      description: "advocate strength at which a trade is blocked",
    },
    buyOrderType: {
      type: "string",
      default: "venue-default",
      enforced: true,
      enum: ["GTC", "FAK", "venue-default"],
      description: "order type of buys",
    },
    exitSlippagePct: {
      type: "number",
      default: 2,
      enforced: true,
      exclusiveMin: 0,
      max: 50,
      unit: "percent",
      description: "slippage accepted when closing",
    },
    discoveryDomains: { type: "string", default: "politics,crypto", enforced: true, description: "domains searched for markets" },
    discoveryWatchlist: { type: "string", default: "", enforced: true, description: "market slugs always looked at" },
    maxTradesPerWeek: { type: "integer", default: 10, enforced: false, min: 0, description: "soft weekly trade budget" },
    cooldownHours: {
      type: "integer",
      default: 6,
      enforced: false,
      min: 0,
      unit: "hours",
      description: "pause after a losing exit",
    },
    averageDown: { type: "boolean", default: false, enforced: false, description: "add to losing positions" },
  },
};

const minute = 60_000;

/** Run results of the agents' rounds, newest first; `at` relative to the moment of the call. */
export function mockRunResults(now: number) {
  return [
    {
      runId: "mock-run-2",
      agentId: "agent-macro",
      at: now - 3 * 60 * minute - minute,
      text: "## Round summary\n\nLooked at 6 markets, opened **1** position.\n\n| market | call |\n|---|---|\n| Fed cut in June | buy Yes |",
      isError: false,
      silent: false,
      usage: { calls: 4, inputTokens: 12_400, outputTokens: 1_150 },
    },
    {
      runId: "mock-run-1",
      agentId: "agent-paper",
      at: now - 30 * 60 * minute,
      text: "Skipped: daily run cap reached.",
      isError: false,
      silent: true,
    },
    {
      runId: "mock-run-sports-credit",
      agentId: "agent-sports",
      at: now - 12 * minute,
      text: "429 insufficient_quota: You exceeded your current quota, please check your plan and billing details.",
      isError: true,
      silent: false,
      usage: { calls: 1, inputTokens: 1_500, outputTokens: 0 },
    },
    {
      runId: "mock-run-paper-quiet",
      agentId: "agent-paper",
      at: now - 50 * minute,
      text: "",
      isError: false,
      silent: true,
      usage: { calls: 1, inputTokens: 980, outputTokens: 40 },
    },
    {
      runId: "mock-run-macro-table",
      agentId: "agent-macro",
      at: now - 6 * 60 * minute,
      text: [
        "## Watchlist sweep",
        "Scanned the macro watchlist; **no new entries**, two holds.",
        "| market | price | estimate | call |",
        "|---|---:|---:|---|",
        "| Fed cut in June | 0.41 | 0.52 | hold |",
        "| CPI above 0.3% | 0.35 | 0.33 | pass |",
        "| Unemployment above 4.5% | 0.18 | 0.15 | pass |",
        "| ECB cut in July | 0.62 | 0.60 | pass |",
        "| 10-year yield above 5% | 0.12 | 0.10 | pass |",
        "| Recession called this year | 0.21 | 0.19 | pass |",
        "| Gold above $3,000 | 0.44 | 0.47 | hold |",
        "| Oil below $60 | 0.30 | 0.28 | pass |",
        "| Retail sales beat | 0.55 | 0.54 | pass |",
        "| GDP above 2% | 0.48 | 0.50 | pass |",
        "- Next sweep after the CPI print.",
      ].join("\n"),
      isError: false,
      silent: false,
      usage: { calls: 3, inputTokens: 18_900, outputTokens: 1_240 },
    },
    // Still running when last read: no time yet.
    {
      runId: "mock-run-macro-live",
      agentId: "agent-macro",
      text: "Reading the overnight news before the next decision.",
      isError: false,
      silent: false,
    },
    {
      runId: "mock-run-4",
      agentId: "agent-momentum",
      at: now - 30 * 60 * minute - 4 * minute,
      text: "out of credit: the account balance is below the reserve — top up to continue",
      isError: true,
      silent: false,
    },
    {
      runId: "mock-run-5",
      agentId: "agent-election",
      at: now - 6 * 60 * minute - 4 * minute,
      text: "Bought **Yes** on the senate seat at 0.52; passed on the debate market.",
      isError: false,
      silent: false,
      usage: { calls: 3, inputTokens: 9_800, outputTokens: 840 },
    },
  ];
}

/** Usage per agent: calls, tokens and the cost in micro-USD. */
export const mockAgentUsage: Record<string, { calls: number; inputTokens: number; outputTokens: number; costUusd: number }> = {
  "agent-macro": { calls: 4, inputTokens: 12_400, outputTokens: 1_150, costUusd: 18_500 },
  "agent-paper": { calls: 9, inputTokens: 30_200, outputTokens: 2_900, costUusd: 41_000 },
  "agent-election": { calls: 3, inputTokens: 9_800, outputTokens: 840, costUusd: 12_900 },
  "agent-momentum": { calls: 1, inputTokens: 2_100, outputTokens: 0, costUusd: 2_400 },
};
