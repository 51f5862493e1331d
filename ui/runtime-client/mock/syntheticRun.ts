// Synthetic runs of the user's own paper agents: what a run of the real runtime leaves behind (a run row
// with its trace, judgments, an approval in Copilot mode, a paper order, a position and P&L samples),
// played on timers of the mock's clock when Run is pressed and on a slow schedule.

import { evidenceSourceId } from "../endpoints";
import { dayMs, roundCents, type MockContext } from "./context";
import type { MockPosition, MockReceipt } from "./marketFixtures";
import type { MockAgent } from "./agents";
import type { MockApproval } from "./prompts";
import { emptyTrace } from "./workspaceTraceFixtures";

/** One P&L sample of an agent's own paper holdings, as `pnl.series` answers a point. */
export type MockPnlSample = {
  agentId: string;
  walletIndex: number;
  t: number;
  cashFlowUsd: number;
  openValueUsd: number;
  openCostUsd: number;
};

/** What a run waiting on an approval needs to go on, kept so that it survives a restart. */
export type MockPendingOrder = {
  runId: string;
  agentId: string;
  approvalId: string;
  marketId: string;
  outcome: string;
  sizeUsd: number;
  priceUsd: number;
  probability: number;
};

export type MockSyntheticState = {
  /** Agents whose run is in progress, with its id. */
  running: Array<{ agentId: string; runId: string }>;
  pendingOrders: MockPendingOrder[];
  samples: MockPnlSample[];
  /** Cash paid into (negative) or out of each agent's own paper orders. */
  cashFlowUsd: Record<string, number>;
  /** Run results of the own runs, as `agent.results` answers them. */
  results: Array<Record<string, unknown>>;
  lastScheduledAt: Record<string, number>;
};

export function createSyntheticState(): MockSyntheticState {
  return { running: [], pendingOrders: [], samples: [], cashFlowUsd: {}, results: [], lastScheduledAt: {} };
}

/** Time between the steps of a run, so "running" shows while it lasts. */
export const runStepMs = 400;
/** The slow schedule: an agent with its loop on runs at most this often. */
export const scheduleEveryMs = 5 * 60_000;
/** How often the own positions are priced again and a P&L sample is taken. */
export const sampleEveryMs = 60_000;
/** A series keeps at most this many samples per agent. */
const maxSamplesPerAgent = 2_000;

export const noModelError = (agentId: string) =>
  `NoLlmProvider: agent ${agentId} has no model bound — choose a model in its settings, then run again`;

const syntheticOf = (ctx: MockContext): MockSyntheticState => ctx.state.synthetic;

/** A deterministic synthetic price of a market's outcome at time t, between 0.05 and 0.95. */
export function syntheticPrice(marketId: string, outcome: string, t: number): number {
  let hash = 2166136261;
  for (const ch of `${marketId}/${outcome}`) hash = Math.imul(hash ^ ch.charCodeAt(0), 16777619) >>> 0;
  const base = 0.25 + (hash % 50) / 100;
  const phase = (hash % 628) / 100;
  const hours = t / (60 * 60_000);
  const price = base + 0.06 * Math.sin(hours / 3 + phase) + 0.02 * Math.sin(hours * 1.7 + phase * 2);
  return roundCents(Math.min(0.95, Math.max(0.05, price)));
}

/** Whether the agent may play a run at all: a paper agent that is not hidden. */
function playable(agent: MockAgent | undefined): agent is MockAgent {
  return agent !== undefined && agent.venue === "paper" && agent.hidden !== true;
}

function modelError(ctx: MockContext, agent: MockAgent): string | undefined {
  const llm = agent.llm;
  if (!llm || !llm.credId || !llm.model) return noModelError(agent.agentId);
  if (!ctx.state.models.credentials.some((c) => c.credId === llm.credId)) {
    return `NoLlmProvider: the credential ${llm.credId} of agent ${agent.agentId} is gone — choose a model in its settings`;
  }
  return undefined;
}

type BinaryMarket = { marketId: string; question: string; slug?: string; eventTitle?: string; yes: number };

/** The two-outcome markets a run looks at, taken from the market list in turn. */
function candidateMarkets(ctx: MockContext, turn: number): BinaryMarket[] {
  const binary = ctx.state.markets.markets.flatMap((m) => {
    const outcomes = m.outcomes as Array<{ name: string; price: number }> | undefined;
    if (!Array.isArray(outcomes) || outcomes.length !== 2 || m.negRisk === true || m.venue === "predictfun") return [];
    return [{ marketId: String(m.marketId), question: String(m.question), slug: m.slug as string | undefined, eventTitle: m.eventTitle as string | undefined, yes: outcomes[0]!.price }];
  });
  if (binary.length === 0) return [];
  const first = binary[turn % binary.length]!;
  const second = binary[(turn + 1) % binary.length]!;
  return first === second ? [first] : [first, second];
}

function findRun(ctx: MockContext, runId: string): Record<string, any> | undefined {
  return ctx.state.markets.runs.find((r) => r.runId === runId);
}

/** The agent's chat thread that shows its runs: its latest one that is not archived. */
function runThread(ctx: MockContext, agentId: string) {
  return ctx.state.chat.threads
    .filter((t) => t.target === agentId && !t.archived)
    .sort((a, b) => b.updatedAt - a.updatedAt)[0];
}

function emitRunEvent(ctx: MockContext, agentId: string, runId: string, event: Record<string, unknown>): void {
  ctx.bus.emit({ ...event, agentId, runId } as never);
}

/**
 * Starts a run of the agent now, unless one is in progress or the agent is not one of the user's paper
 * agents. Answers the run id, or undefined when no run started.
 */
export function startSyntheticRun(ctx: MockContext, agentId: string, trigger: string): string | undefined {
  const agent = ctx.state.agents.agents.find((a) => a.agentId === agentId);
  const synthetic = syntheticOf(ctx);
  if (!playable(agent) || synthetic.running.some((r) => r.agentId === agentId)) return undefined;
  const runId = `run-${agentId}-${ctx.nextSeq()}`;
  const startedAt = ctx.clock.now();
  const prompt = trigger === "user" ? "Run a round now." : "Run your scheduled round.";
  ctx.state.markets.runs.push({
    runId,
    agentId,
    trigger,
    startedAt,
    prompt,
    ...emptyTrace(),
    messages: [{ seq: 1, role: "user", text: prompt, at: startedAt }],
  });
  synthetic.running.push({ agentId, runId });
  const thread = runThread(ctx, agentId);
  if (thread) {
    emitRunEvent(ctx, agentId, runId, { type: "chat.turn.started", threadId: thread.threadId, sessionId: thread.sessionId });
  }
  const later = (steps: number, step: () => void) => ctx.clock.setTimeout(step, steps * runStepMs);
  const error = modelError(ctx, agent);
  if (error) {
    later(1, () => finishRun(ctx, runId, { outcome: "error", reason: error, text: error, isError: true }));
    return runId;
  }
  const turn = ctx.state.markets.runs.filter((r) => r.agentId === agentId).length - 1;
  const markets = candidateMarkets(ctx, turn);
  later(1, () => toolCall(ctx, runId, "markets.list", { venue: "paper", limit: 20 }, { count: ctx.state.markets.markets.length }));
  later(2, () => research(ctx, runId, markets));
  later(3, () => judge(ctx, runId, markets));
  return runId;
}

function toolCall(ctx: MockContext, runId: string, tool: string, input: unknown, output: unknown): void {
  const run = findRun(ctx, runId);
  if (!run || run.finishedAt !== undefined) return;
  const now = ctx.clock.now();
  const seq = run.toolCalls.length + 1;
  const toolCallId = `${runId}-t${seq}`;
  run.toolCalls.push({ seq, toolCallId, tool, input, output, ok: true, startedAt: now, endedAt: now + 250 });
  emitRunEvent(ctx, run.agentId, runId, { type: "tool.start", toolCallId, tool, summary: tool, input });
  emitRunEvent(ctx, run.agentId, runId, { type: "tool.end", toolCallId, ok: true, output });
}

function research(ctx: MockContext, runId: string, markets: BinaryMarket[]): void {
  const run = findRun(ctx, runId);
  if (!run || run.finishedAt !== undefined) return;
  const query = markets[0] ? `latest news: ${markets[0].question}` : "prediction markets news";
  toolCall(ctx, runId, "web.search", { query, limit: 5 }, { results: 3 });
  run.sourceCalls.push({
    tool: `source.${evidenceSourceId}`,
    source: evidenceSourceId,
    detail: query,
    responseBody: JSON.stringify({ items: [{ title: "No surprises in this week's releases" }] }),
    responseBytes: 58,
    ok: true,
    capturedAt: ctx.clock.now(),
  });
}

function judge(ctx: MockContext, runId: string, markets: BinaryMarket[]): void {
  const run = findRun(ctx, runId);
  if (!run || run.finishedAt !== undefined) return;
  const agent = ctx.state.agents.agents.find((a) => a.agentId === run.agentId);
  if (!agent || markets.length === 0) {
    finishRun(ctx, runId, { outcome: "completed", reason: "round finished", text: "No market to look at this round." });
    return;
  }
  const now = ctx.clock.now();
  const [traded, passed] = markets;
  const price = syntheticPrice(traded!.marketId, "Yes", now);
  const probability = roundCents(Math.min(0.97, price + 0.12));
  for (const market of markets) toolCall(ctx, runId, "market.snapshot", { marketId: market.marketId }, { question: market.question });
  const judgment = (market: BinaryMarket, verdict: string, p: number, at: number, reason: string): Record<string, unknown> => ({
    agentId: agent.agentId,
    marketId: market.marketId,
    question: market.question,
    ...(market.slug ? { slug: market.slug } : {}),
    ...(market.eventTitle ? { eventTitle: market.eventTitle } : {}),
    verdict,
    priceAtJudgment: syntheticPrice(market.marketId, "Yes", at),
    probability: p,
    reason,
    evidence: [`source.${evidenceSourceId} — ${market.question} @${new Date(at).toISOString()}`],
    judgedAt: at,
    runId,
  });
  const open = judgment(traded!, "open", probability, now, "The estimate is above the price by more than the fees.");
  const judgments: Array<Record<string, unknown>> = [open];
  if (passed) {
    const p = syntheticPrice(passed.marketId, "Yes", now);
    judgments.push(judgment(passed, "pass", p, now + 1, "Market price already matches the estimate."));
  }
  run.judgments.push(...judgments);
  ctx.state.markets.judgments.push(...judgments);

  const sizeUsd = orderSize(agent);
  const order = { marketId: traded!.marketId, outcome: "Yes", sizeUsd, priceUsd: price, probability };
  const clientOrderId = `${runId}-o1`;
  open.clientOrderId = clientOrderId;
  const reasons = agent.approvalMode === "auto" ? limitReasons(ctx, agent, sizeUsd) : [];
  run.gateEvaluations.push({
    marketId: order.marketId,
    clientOrderId,
    proceed: reasons.length === 0,
    edge: roundCents(probability - price),
    calibratedProbability: probability,
    ...(reasons.length > 0 ? { reasons } : {}),
    at: now,
  });
  if (agent.approvalMode !== "auto") {
    askApproval(ctx, run, agent, traded!, order);
    return;
  }
  const receipt = reasons.length > 0 ? blockedReceipt(ctx, run, traded!, order, reasons) : placeOrder(ctx, run, agent, traded!, order);
  finishRun(ctx, runId, {
    outcome: "completed",
    reason: "round finished",
    text: receiptSummary(receipt, traded!, markets.length),
  });
}

/** The order size the agent's strategy asks for: its small tier, $5 when it names none. */
function orderSize(agent: MockAgent): number {
  const tier = agent.strategy?.params?.sizeTierSmall;
  return typeof tier === "number" && Number.isFinite(tier) && tier > 0 ? tier : 5;
}

/** Why an Auto order may not go: each limit of the agent it would pass. */
export function limitReasons(ctx: MockContext, agent: MockAgent, sizeUsd: number): string[] {
  const limits = agent.autoLimits;
  const reasons: string[] = [];
  if (sizeUsd > limits.maxOrderUsd) reasons.push(`order $${sizeUsd.toFixed(2)} is above maxOrderUsd $${limits.maxOrderUsd.toFixed(2)}`);
  const exposure = ownPositions(ctx, agent).reduce((sum, p) => sum + p.sharesHeld * p.avgEntryPriceUsd, 0);
  if (exposure + sizeUsd > limits.maxTotalExposureUsd) {
    reasons.push(`exposure $${roundCents(exposure + sizeUsd).toFixed(2)} would be above maxTotalExposureUsd $${limits.maxTotalExposureUsd.toFixed(2)}`);
  }
  const since = ctx.clock.now() - dayMs;
  const today = ctx.state.markets.receipts.filter((r) => r.agentId === agent.agentId && r.state === "submitted" && r.at >= since).length;
  if (today >= limits.maxDailyOrders) reasons.push(`${today} orders today reach maxDailyOrders ${limits.maxDailyOrders}`);
  return reasons;
}

/** The positions the agent's own paper orders opened on its wallet. */
function ownPositions(ctx: MockContext, agent: { agentId: string; walletIndex: number }): MockPosition[] {
  return ctx.state.markets.positions.filter((p) => p.walletIndex === agent.walletIndex && p.openedBy === agent.agentId);
}

function askApproval(
  ctx: MockContext,
  run: Record<string, any>,
  agent: MockAgent,
  market: BinaryMarket,
  order: { marketId: string; outcome: string; sizeUsd: number; priceUsd: number; probability: number },
): void {
  const approvalId = `${run.runId}-a1`;
  const facts = {
    action: "Buy",
    sizeUsd: order.sizeUsd,
    ...(market.eventTitle ? { eventTitle: market.eventTitle } : {}),
    question: market.question,
    outcome: order.outcome,
    limitPriceUsd: order.priceUsd,
    probability: order.probability,
    rationale: "The estimate is above the price by more than the fees.",
  };
  const approval: MockApproval = {
    id: approvalId,
    runId: run.runId,
    agentId: agent.agentId,
    severity: "info",
    title: "Approve order.place",
    description: `BUY ${order.outcome} $${order.sizeUsd.toFixed(2)} at ${order.priceUsd.toFixed(2)} on "${market.question}"`,
    facts,
    allowedDecisions: ["allow-once", "deny"],
  };
  ctx.state.prompts.approvals.push(approval);
  run.approvals.push({ approvalId, title: approval.title, facts, requestedAt: ctx.clock.now() });
  syntheticOf(ctx).pendingOrders.push({ runId: run.runId, agentId: agent.agentId, approvalId, ...order });
  emitRunEvent(ctx, agent.agentId, run.runId, {
    type: "approval.requested",
    approvalId,
    title: approval.title,
    description: approval.description,
    severity: approval.severity,
    facts,
  });
}

/**
 * Goes on with a run that waits on the approval just decided: the order is placed when it was allowed,
 * and the run ends either way. An approval of anything else is left alone.
 */
export function continueAfterApproval(ctx: MockContext, approvalId: string, decision: string, by: string): void {
  const synthetic = syntheticOf(ctx);
  const pending = synthetic.pendingOrders.find((p) => p.approvalId === approvalId);
  if (!pending) return;
  synthetic.pendingOrders = synthetic.pendingOrders.filter((p) => p !== pending);
  const run = findRun(ctx, pending.runId);
  const agent = ctx.state.agents.agents.find((a) => a.agentId === pending.agentId);
  if (!run) return;
  const now = ctx.clock.now();
  const traced = run.approvals.find((a: { approvalId: string }) => a.approvalId === approvalId);
  if (traced) Object.assign(traced, { decision, resolvedAt: now, resolvedBy: by });
  const allowed = decision === "allow-once" || decision === "allow-always";
  const market = marketOf(ctx, pending.marketId);
  if (!allowed || !agent || !market) {
    finishRun(ctx, run.runId, { outcome: "completed", reason: "order not approved", text: `Order on "${market?.question ?? pending.marketId}" not placed: ${decision}.` });
    return;
  }
  const receipt = placeOrder(ctx, run, agent, market, pending);
  finishRun(ctx, run.runId, { outcome: "completed", reason: "round finished", text: receiptSummary(receipt, market, run.judgments.length) });
}

function marketOf(ctx: MockContext, marketId: string): BinaryMarket | undefined {
  const m = ctx.state.markets.markets.find((x) => x.marketId === marketId);
  if (!m) return undefined;
  return { marketId, question: String(m.question), slug: m.slug as string | undefined, eventTitle: m.eventTitle as string | undefined, yes: 0 };
}

function baseReceipt(
  ctx: MockContext,
  run: Record<string, any>,
  market: BinaryMarket,
  order: { marketId: string; outcome: string; sizeUsd: number; priceUsd: number; probability: number },
): MockReceipt {
  const now = ctx.clock.now();
  return {
    clientOrderId: `${run.runId}-o1`,
    agentId: run.agentId,
    runId: run.runId,
    at: now,
    snapshotAt: now,
    state: "submitted",
    side: "BUY",
    outcome: order.outcome,
    sizeUsd: order.sizeUsd,
    priceUsd: order.priceUsd,
    probability: order.probability,
    sizing: "small",
    orderType: "FAK",
    marketId: market.marketId,
    question: market.question,
    ...(market.slug ? { slug: market.slug } : {}),
    ...(market.eventTitle ? { eventTitle: market.eventTitle } : {}),
    venue: "paper",
    rationale: "The estimate is above the price by more than the fees.",
  } as MockReceipt;
}

function blockedReceipt(
  ctx: MockContext,
  run: Record<string, any>,
  market: BinaryMarket,
  order: { marketId: string; outcome: string; sizeUsd: number; priceUsd: number; probability: number },
  reasons: string[],
): MockReceipt {
  const receipt = { ...baseReceipt(ctx, run, market, order), state: "blocked", gateReasons: reasons } as MockReceipt;
  ctx.state.markets.receipts.push(receipt);
  run.orderEvents.push({ kind: "blocked", clientOrderId: receipt.clientOrderId, receipt, reason: reasons.join("; "), at: receipt.at });
  return receipt;
}

/** A paper order that fills at once: its receipt, its position on the agent's wallet, a P&L sample. */
function placeOrder(
  ctx: MockContext,
  run: Record<string, any>,
  agent: MockAgent,
  market: BinaryMarket,
  order: { marketId: string; outcome: string; sizeUsd: number; priceUsd: number; probability: number },
): MockReceipt {
  const shares = roundCents(order.sizeUsd / order.priceUsd);
  const receipt = {
    ...baseReceipt(ctx, run, market, order),
    filledShares: shares,
    filledAvgPriceUsd: order.priceUsd,
    venueOrderId: `paper-${run.runId}`,
  } as MockReceipt;
  ctx.state.markets.receipts.push(receipt);
  run.orderEvents.push({ kind: "placed", clientOrderId: receipt.clientOrderId, venueOrderId: receipt.venueOrderId, receipt, at: receipt.at });
  const positions = ctx.state.markets.positions;
  const held = ownPositions(ctx, agent).find((p) => p.marketId === market.marketId && p.outcome === order.outcome);
  if (held) {
    const total = held.sharesHeld + shares;
    held.avgEntryPriceUsd = roundCents((held.sharesHeld * held.avgEntryPriceUsd + shares * order.priceUsd) / total);
    held.sharesHeld = roundCents(total);
  } else {
    positions.push({
      walletIndex: agent.walletIndex,
      openedBy: agent.agentId,
      marketId: market.marketId,
      tokenId: `paper-${market.marketId}-${order.outcome}`,
      outcome: order.outcome,
      sharesHeld: shares,
      avgEntryPriceUsd: order.priceUsd,
      currentPriceUsd: order.priceUsd,
      currentValueUsd: roundCents(shares * order.priceUsd),
      unrealizedPnlUsd: 0,
      question: market.question,
      ...(market.slug ? { slug: market.slug } : {}),
      ...(market.eventTitle ? { eventTitle: market.eventTitle } : {}),
    });
  }
  const synthetic = syntheticOf(ctx);
  synthetic.cashFlowUsd[agent.agentId] = roundCents((synthetic.cashFlowUsd[agent.agentId] ?? 0) - order.sizeUsd);
  sampleAgent(ctx, agent, receipt.at);
  return receipt;
}

function receiptSummary(receipt: MockReceipt, market: BinaryMarket, looked: number): string {
  const head = `Looked at **${looked}** market${looked === 1 ? "" : "s"}.`;
  if (receipt.state === "blocked") {
    return `${head} The order on "${market.question}" was blocked: ${(receipt.gateReasons ?? []).join("; ")}.`;
  }
  return `${head} Bought **${receipt.outcome}** on "${market.question}" for $${receipt.sizeUsd.toFixed(2)} at ${receipt.priceUsd.toFixed(2)}.`;
}

type RunEnd = { outcome: string; reason: string; text: string; isError?: boolean };

function finishRun(ctx: MockContext, runId: string, end: RunEnd): void {
  const run = findRun(ctx, runId);
  const synthetic = syntheticOf(ctx);
  synthetic.running = synthetic.running.filter((r) => r.runId !== runId);
  if (!run || run.finishedAt !== undefined) return;
  const now = ctx.clock.now();
  const usage = end.isError ? undefined : { calls: 2, inputTokens: 6_400, outputTokens: 520 };
  Object.assign(run, { finishedAt: now, outcome: end.outcome, reason: end.reason, ...(usage ? { usage } : {}) });
  run.messages.push({ seq: run.messages.length + 1, role: "assistant", text: end.text, at: now });
  synthetic.results.push({ runId, agentId: run.agentId, at: now, text: end.text, isError: end.isError === true, silent: false, ...(usage ? { usage } : {}) });
  const thread = runThread(ctx, run.agentId);
  if (!thread) return;
  thread.rows.push({ sessionId: thread.sessionId, seq: ctx.nextSeq(), role: "assistant", content: end.text, runId, createdAt: now });
  thread.updatedAt = now;
  emitRunEvent(ctx, run.agentId, runId, {
    type: "chat.turn.finished",
    threadId: thread.threadId,
    sessionId: thread.sessionId,
    outcome: "completed",
    text: end.text,
    ...(usage ? { usage } : {}),
  });
}

/** Prices the agent's own positions at time t and records one P&L sample of them. */
function sampleAgent(ctx: MockContext, agent: MockAgent, t: number): void {
  const own = ownPositions(ctx, agent);
  let openValueUsd = 0;
  let openCostUsd = 0;
  for (const position of own) {
    const price = syntheticPrice(position.marketId, position.outcome, t);
    position.currentPriceUsd = price;
    position.currentValueUsd = roundCents(position.sharesHeld * price);
    position.unrealizedPnlUsd = roundCents(position.currentValueUsd - position.sharesHeld * position.avgEntryPriceUsd);
    openValueUsd += position.currentValueUsd;
    openCostUsd += position.sharesHeld * position.avgEntryPriceUsd;
  }
  const synthetic = syntheticOf(ctx);
  synthetic.samples.push({
    agentId: agent.agentId,
    walletIndex: agent.walletIndex,
    t,
    cashFlowUsd: synthetic.cashFlowUsd[agent.agentId] ?? 0,
    openValueUsd: roundCents(openValueUsd),
    openCostUsd: roundCents(openCostUsd),
  });
  const mine = synthetic.samples.filter((s) => s.agentId === agent.agentId);
  if (mine.length > maxSamplesPerAgent) {
    const drop = new Set(mine.slice(0, mine.length - maxSamplesPerAgent));
    synthetic.samples = synthetic.samples.filter((s) => !drop.has(s));
  }
}

/** A sale of (part of) an own position: its proceeds are the agent's cash, and a sample is taken. */
export function recordOwnSale(ctx: MockContext, position: MockPosition, proceedsUsd: number): void {
  const agentId = position.openedBy;
  const agent = ctx.state.agents.agents.find((a) => a.agentId === agentId);
  if (typeof agentId !== "string" || !agent) return;
  const synthetic = syntheticOf(ctx);
  synthetic.cashFlowUsd[agentId] = roundCents((synthetic.cashFlowUsd[agentId] ?? 0) + proceedsUsd);
  sampleAgent(ctx, agent, ctx.clock.now());
}

/** Takes a sample of every agent that holds own positions or has samples already. */
export function sampleOwnPositions(ctx: MockContext): void {
  const synthetic = syntheticOf(ctx);
  const now = ctx.clock.now();
  for (const agent of ctx.state.agents.agents) {
    if (synthetic.samples.some((s) => s.agentId === agent.agentId) || ownPositions(ctx, agent).length > 0) sampleAgent(ctx, agent, now);
  }
}

/** One round of the schedule: every own paper agent whose loop is on and whose turn has come runs. */
export function scheduledRound(ctx: MockContext): string[] {
  const synthetic = syntheticOf(ctx);
  const { stopped, controllerStopped } = ctx.state.agents;
  const now = ctx.clock.now();
  const started: string[] = [];
  for (const agent of ctx.state.agents.agents) {
    if (!playable(agent) || stopped.has(agent.agentId) || controllerStopped) continue;
    if (!agent.enabled && agent.autonomy?.enabled !== true) continue;
    const every = Math.max(scheduleEveryMs, agent.autonomy?.intervalMs ?? 0);
    // The loop counts from the agent's last run of any kind; an agent seen for the first time waits a
    // whole interval, so a new agent does not start on its own at once.
    const lastRun = Math.max(...ctx.state.markets.runs.filter((r) => r.agentId === agent.agentId).map((r) => Number(r.startedAt)), -Infinity);
    const last = Math.max(synthetic.lastScheduledAt[agent.agentId] ?? -Infinity, lastRun);
    if (last === -Infinity) {
      synthetic.lastScheduledAt[agent.agentId] = now;
      continue;
    }
    if (now - last < every) continue;
    synthetic.lastScheduledAt[agent.agentId] = now;
    const runId = startSyntheticRun(ctx, agent.agentId, "schedule");
    if (runId) started.push(runId);
  }
  return started;
}

/**
 * Starts the slow schedule on the context's clock: a P&L sample every minute and a scheduled round at
 * the same ticks. Answers the function that stops it.
 */
export function startSyntheticSchedule(ctx: MockContext, onTick: () => void = () => {}): () => void {
  let handle: unknown;
  let stopped = false;
  const tick = () => {
    if (stopped) return;
    sampleOwnPositions(ctx);
    scheduledRound(ctx);
    onTick();
    handle = ctx.clock.setTimeout(tick, sampleEveryMs);
  };
  // The first round waits a whole tick, so a start-up is not itself a run.
  handle = ctx.clock.setTimeout(tick, sampleEveryMs);
  return () => {
    stopped = true;
    ctx.clock.clearTimeout(handle);
  };
}

/**
 * After a restart: a run that was not waiting on an approval cannot go on (its timers are gone) and
 * ends in an error; one that waits keeps waiting.
 */
export function settleInterruptedRuns(ctx: MockContext): void {
  const synthetic = syntheticOf(ctx);
  const waiting = new Set(synthetic.pendingOrders.map((p) => p.runId));
  for (const { runId } of [...synthetic.running]) {
    if (!waiting.has(runId)) finishRun(ctx, runId, { outcome: "error", reason: "the runtime stopped during the run", text: "the runtime stopped during the run", isError: true });
  }
}

/** The agent's status while its run lasts, else from how its last run ended. */
export function syntheticStatus(ctx: MockContext, agentId: string): "running" | undefined {
  return syntheticOf(ctx).running.some((r) => r.agentId === agentId) ? "running" : undefined;
}

/** The own samples of one agent, or of every agent, bucketed as `pnl.series` answers its points. */
export function ownPnlPoints(
  ctx: MockContext,
  agentId: string | undefined,
  sinceMs: number,
  bucketMs: number,
): Array<{ t: number; cashFlowUsd: number; openValueUsd: number; openCostUsd: number }> | undefined {
  const samples = syntheticOf(ctx).samples.filter((s) => (agentId === undefined || s.agentId === agentId) && s.t >= sinceMs);
  if (samples.length === 0) return undefined;
  // The last sample of each agent in each bucket; the agents' figures of one bucket are added up.
  const lastPerBucket = new Map<number, Map<string, MockPnlSample>>();
  for (const sample of samples) {
    const bucket = Math.floor(sample.t / bucketMs) * bucketMs;
    const perAgent = lastPerBucket.get(bucket) ?? new Map<string, MockPnlSample>();
    perAgent.set(sample.agentId, sample);
    lastPerBucket.set(bucket, perAgent);
  }
  return [...lastPerBucket.entries()]
    .sort(([a], [b]) => a - b)
    .map(([t, perAgent]) => {
      const rows = [...perAgent.values()];
      const sum = (pick: (s: MockPnlSample) => number) => roundCents(rows.reduce((acc, s) => acc + pick(s), 0));
      return { t, cashFlowUsd: sum((s) => s.cashFlowUsd), openValueUsd: sum((s) => s.openValueUsd), openCostUsd: sum((s) => s.openCostUsd) };
    });
}

/** The first own sample of the agent (or of any agent), if there is one. */
export function firstOwnSampleAt(ctx: MockContext, agentId: string | undefined): number | undefined {
  const times = syntheticOf(ctx).samples.filter((s) => agentId === undefined || s.agentId === agentId).map((s) => s.t);
  return times.length > 0 ? Math.min(...times) : undefined;
}
