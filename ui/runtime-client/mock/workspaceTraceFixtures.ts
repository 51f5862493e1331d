// Traces of the macro agent's runs as its workspace shows them: one still in progress, and one over two
// markets with a blocked gate, a denied and a pending approval, a search captured three times (once
// failed) and an order event whose receipt was not kept. The blocked receipt of that run carries no run
// id, so only `trace.forOrder` finds it.

const minute = 60_000;
const hour = 60 * minute;

/** The lists of a run's trace, all empty. */
export function emptyTrace() {
  return { messages: [], toolCalls: [], sourceCalls: [], judgments: [], advocateReviews: [], gateEvaluations: [], approvals: [], orderEvents: [] };
}

const ethEtf = { marketId: "0xmkt-eth-etf", question: "Will spot ETH ETF inflows top $1bn this month?" };
const cpi = { marketId: "0xmkt-cpi-above", question: "Will monthly CPI print above 0.3%?" };

export function workspaceTraceRuns(now: number, evidenceSourceId: string): Array<Record<string, any>> {
  const live = now - minute;
  const gate = now - 8 * hour - 6 * minute;
  const search = (at: number, ok: boolean) => ({
    tool: "web_search",
    source: "newsdesk",
    detail: '{"query":"spot ETH ETF inflows this week","limit":5}',
    ok,
    capturedAt: at,
    ...(ok
      ? {
          responseBody: JSON.stringify({
            results: [
              { title: "ETF inflows slow for a second week", url: "https://newsdesk.example/eth-etf-inflows", snippet: "Net inflows of $310m so far this month." },
              { title: "<b>Analysts</b> trim inflow forecasts", url: "https://newsdesk.example/forecasts" },
            ],
          }),
        }
      : { error: "HTTP 503 from newsdesk" }),
  });
  return [
    {
      ...emptyTrace(),
      runId: "mock-run-macro-live",
      agentId: "agent-macro",
      trigger: "schedule",
      startedAt: live,
      prompt: "Run your scheduled round.",
      messages: [{ seq: 1, role: "user", text: "Run your scheduled round.", at: live }],
      toolCalls: [
        {
          seq: 1,
          toolCallId: "mock-run-macro-live-t1",
          tool: "market.snapshot",
          input: { marketId: "0xmkt-fed-june" },
          output: { question: "Will the Fed cut rates in June?", outcomes: [{ name: "Yes", price: 0.41 }, { name: "No", price: 0.59 }] },
          ok: true,
          startedAt: live + 10_000,
          endedAt: live + 10_640,
        },
        { seq: 2, toolCallId: "mock-run-macro-live-t2", tool: "web.search", input: { query: "overnight rate news" }, startedAt: live + 40_000 },
      ],
      sourceCalls: [
        { tool: `source.${evidenceSourceId}`, source: evidenceSourceId, detail: "overnight rate news", ok: true, capturedAt: live + 42_000 },
      ],
    },
    {
      ...emptyTrace(),
      runId: "mock-run-macro-gate",
      agentId: "agent-macro",
      trigger: "schedule",
      startedAt: gate,
      finishedAt: gate + 7 * minute,
      outcome: "completed",
      prompt: "Run your scheduled round.\nFocus on crypto flows and the CPI print.",
      usage: { calls: 5, inputTokens: 21_300, outputTokens: 1_980 },
      messages: [
        { seq: 1, role: "user", text: "Run your scheduled round.\nFocus on crypto flows and the CPI print.", at: gate },
        { seq: 2, role: "assistant", text: "Two candidates: **ETH ETF inflows** and **CPI above 0.3%**.", at: gate + minute },
        { seq: 3, role: "assistant", text: "The ETF order was blocked at the gate; CPI is priced fairly, so no trade.", at: gate + 6 * minute },
      ],
      toolCalls: [
        {
          seq: 1,
          toolCallId: "mock-run-macro-gate-t1",
          tool: "market.snapshot",
          input: { marketId: ethEtf.marketId },
          output: { question: ethEtf.question, outcomes: [{ name: "Yes", price: 0.57 }, { name: "No", price: 0.43 }] },
          ok: true,
          startedAt: gate + 90_000,
          endedAt: gate + 90_999,
        },
        {
          seq: 2,
          toolCallId: "mock-run-macro-gate-t2",
          tool: "market.snapshot",
          input: { marketId: cpi.marketId },
          output: { question: cpi.question, outcomes: [{ name: "Yes", price: 0.35 }, { name: "No", price: 0.65 }] },
          ok: true,
          startedAt: gate + 100_000,
          endedAt: gate + 101_000,
        },
        {
          seq: 3,
          toolCallId: "mock-run-macro-gate-t3",
          tool: "order.place",
          input: { marketId: ethEtf.marketId, outcome: "Yes", sizeUsd: 9 },
          output: { clientOrderId: "mock-order-3", state: "blocked" },
          ok: false,
          error: "blocked by the decision gate",
          startedAt: gate + 5 * minute,
          endedAt: gate + 5 * minute + 2_400,
        },
      ],
      sourceCalls: [
        search(gate + 2 * minute, true),
        search(gate + 3 * minute, false),
        search(gate + 4 * minute, true),
        {
          tool: "web_fetch",
          source: "newsdesk",
          detail: "fetch https://newsdesk.example/cpi-preview for the consensus",
          responseBody: "<html><body>Consensus 0.3% m/m</body></html>",
          ok: true,
          capturedAt: gate + 4 * minute + 20_000,
        },
      ],
      judgments: [
        {
          ...ethEtf,
          verdict: "open",
          priceAtJudgment: 0.57,
          probability: 0.6,
          reason: "Inflows are slowing, but the price lags the flow data.",
          judgedAt: gate + 4 * minute + 40_000,
          runId: "mock-run-macro-gate",
          clientOrderId: "mock-order-3",
        },
        {
          ...cpi,
          verdict: "pass",
          priceAtJudgment: 0.35,
          probability: 0.33,
          reason: "Market price already matches the estimate.",
          judgedAt: gate + 4 * minute + 50_000,
          runId: "mock-run-macro-gate",
        },
      ],
      advocateReviews: [
        {
          marketId: ethEtf.marketId,
          clientOrderId: "mock-order-3",
          verdict: "fail",
          strength: 8,
          arguments: "Two weeks of slowing inflows; the edge disappears after fees.",
          parseError: false,
          at: gate + 4 * minute + 55_000,
        },
        { marketId: cpi.marketId, verdict: "unclear", strength: 3, arguments: "(the review did not parse)", parseError: true, at: gate + 5 * minute },
      ],
      gateEvaluations: [
        {
          marketId: ethEtf.marketId,
          clientOrderId: "mock-order-3",
          proceed: false,
          edge: 0.03,
          reasons: ["edge 3.0% below the 5.0% minimum", "advocate strength 8 ≥ block strength 7"],
          at: gate + 5 * minute + 1_000,
        },
      ],
      approvals: [
        {
          approvalId: "mock-run-macro-gate-a1",
          title: "Approve order_place",
          facts: { action: "Buy", sizeUsd: 9, question: ethEtf.question, outcome: "Yes" },
          decision: "deny",
          requestedAt: gate + 4 * minute + 58_000,
          resolvedAt: gate + 5 * minute,
          resolvedBy: "user:gui",
        },
        { approvalId: "mock-run-macro-gate-a2", title: "Approve raising the daily order cap", requestedAt: gate + 5 * minute + 30_000 },
      ],
      orderEvents: [
        { kind: "blocked", clientOrderId: "mock-order-3", reason: "edge 3.0% below the 5.0% minimum", at: gate + 5 * minute + 2_000 },
        { kind: "placed", venueOrderId: "0xvenue-order-unkept", reason: "placed at the venue; the receipt was not kept", at: gate + 6 * minute },
      ],
    },
  ];
}

export function workspaceRunResults(now: number) {
  return [
    {
      runId: "mock-run-macro-gate",
      agentId: "agent-macro",
      at: now - 8 * hour + minute,
      text: "Two candidates: **ETH ETF inflows** was blocked at the gate, **CPI above 0.3%** passed.",
      isError: false,
      silent: false,
      usage: { calls: 5, inputTokens: 21_300, outputTokens: 1_980 },
    },
  ];
}
