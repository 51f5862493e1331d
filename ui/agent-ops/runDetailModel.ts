// What the run detail derives from one trace answer: the time line, the research source groups, the
// entries that belong to the row the user came from, and which tabs there are. The trace itself is
// never changed; everything here is recomputed at each render.

import type {
  AdvocateReview,
  GateEvaluation,
  Judgment,
  OrderEvent,
  OrderReceipt,
  TraceMessage,
  TraceRun,
  TraceSourceCall,
  TraceToolCall,
} from "../runtime-client/types";
import type { StatusPillKind } from "../kit/widgets";
import { formatProbability } from "../kit/format";
import { asObject } from "./readers";
import type { RunFocus } from "./runFocus";

export const runPollFastMs = 5_000;
export const runPollSlowMs = 300_000;

export type TimelineItem =
  | { kind: "message"; at: number; item: TraceMessage }
  | { kind: "toolCall"; at: number; item: TraceToolCall }
  | { kind: "sourceCall"; at: number; item: TraceSourceCall };

export function buildTimeline(run: Pick<TraceRun, "messages" | "toolCalls" | "sourceCalls">): TimelineItem[] {
  const items: TimelineItem[] = [
    ...run.messages.map((item) => ({ kind: "message" as const, at: item.at, item })),
    ...run.toolCalls.map((item) => ({ kind: "toolCall" as const, at: item.startedAt, item })),
    ...run.sourceCalls.map((item) => ({ kind: "sourceCall" as const, at: item.capturedAt, item })),
  ];
  // Array sort is stable: equal times keep messages, then tool calls, then source calls.
  return items.sort((a, b) => a.at - b.at);
}

export type SourceCallGroup = {
  tool: string;
  source: string;
  detail?: string;
  allOk: boolean;
  count: number;
  lastAt: number;
  responseBody?: string;
};

/** Repeated captures of one search or fetch (same tool, source and detail) as one group, in first-call order. */
export function groupSourceCalls(calls: readonly TraceSourceCall[]): SourceCallGroup[] {
  const groups = new Map<string, SourceCallGroup>();
  for (const call of calls) {
    const key = JSON.stringify([call.tool, call.source, call.detail ?? ""]);
    const group = groups.get(key);
    if (!group) {
      groups.set(key, {
        tool: call.tool,
        source: call.source,
        ...(call.detail !== undefined ? { detail: call.detail } : {}),
        allOk: call.ok,
        count: 1,
        lastAt: call.capturedAt,
        ...(call.responseBody !== undefined ? { responseBody: call.responseBody } : {}),
      });
      continue;
    }
    group.count += 1;
    group.allOk = group.allOk && call.ok;
    if (call.responseBody !== undefined && (group.responseBody === undefined || call.capturedAt >= group.lastAt)) {
      group.responseBody = call.responseBody;
    }
    group.lastAt = Math.max(group.lastAt, call.capturedAt);
  }
  return [...groups.values()];
}

type Focusable = { clientOrderId?: string; marketId?: string };

export function matchesFocus(entry: Focusable, focus: RunFocus): boolean {
  if (entry.clientOrderId !== undefined && focus.clientOrderId !== undefined) return entry.clientOrderId === focus.clientOrderId;
  if (entry.marketId !== undefined && focus.marketId !== undefined) return entry.marketId === focus.marketId;
  return false;
}

export function isOrderReceipt(value: unknown): value is OrderReceipt {
  const object = asObject(value);
  return object !== undefined && "clientOrderId" in object && "state" in object;
}

export function orderEventMatchesFocus(event: OrderEvent, focus: RunFocus): boolean {
  if (event.clientOrderId !== undefined && focus.clientOrderId !== undefined) return event.clientOrderId === focus.clientOrderId;
  if (focus.marketId !== undefined && isOrderReceipt(event.receipt)) return event.receipt.marketId === focus.marketId;
  return false;
}

export type FocusedLists = {
  judgments: Judgment[];
  advocateReviews: AdvocateReview[];
  gateEvaluations: GateEvaluation[];
  orderEvents: OrderEvent[];
};

/** The lists the focused view narrows; without a focus, or for the whole run, all of them. */
export function focusedLists(run: TraceRun, focus: RunFocus | undefined): FocusedLists {
  if (!focus) return run;
  return {
    judgments: run.judgments.filter((e) => matchesFocus(e, focus)),
    advocateReviews: run.advocateReviews.filter((e) => matchesFocus(e, focus)),
    gateEvaluations: run.gateEvaluations.filter((e) => matchesFocus(e, focus)),
    orderEvents: run.orderEvents.filter((e) => orderEventMatchesFocus(e, focus)),
  };
}

export const runTabIds = ["timeline", "sources", "judgments", "advocate", "gates", "approvals", "orders"] as const;
export type RunTabId = (typeof runTabIds)[number];

/** The tabs there are and their counts, in their fixed order; Sources is always there. */
export function runTabCounts(timeline: number, sourceGroups: number, lists: FocusedLists, approvals: number): [RunTabId, number][] {
  const counts: [RunTabId, number][] = [
    ["timeline", timeline],
    ["sources", sourceGroups],
    ["judgments", lists.judgments.length],
    ["advocate", lists.advocateReviews.length],
    ["gates", lists.gateEvaluations.length],
    ["approvals", approvals],
    ["orders", lists.orderEvents.length],
  ];
  return counts.filter(([id, n]) => id === "sources" || n > 0);
}

export function initialRunTab(focus: RunFocus | undefined): RunTabId {
  if (!focus) return "timeline";
  return focus.clientOrderId !== undefined ? "orders" : "judgments";
}

export function outcomeTone(outcome: string | undefined): StatusPillKind {
  if (outcome === undefined) return "muted";
  if (/fail|error/i.test(outcome)) return "error";
  if (/abort/i.test(outcome)) return "warn";
  if (/skip/i.test(outcome)) return "muted";
  return "ok";
}

export function formatCallDuration(startedAt: number, endedAt: number | undefined): string | undefined {
  if (endedAt === undefined || endedAt < startedAt) return undefined;
  const ms = endedAt - startedAt;
  return ms < 1_000 ? `${ms}ms` : `${(ms / 1_000).toFixed(1)}s`;
}

export function prettyJson(value: unknown): string {
  try {
    const text = JSON.stringify(value, null, 2);
    if (text) return text;
  } catch {
    // a cycle or a BigInt: shown as plain text below
  }
  return String(value);
}

export function formatSignedProbability(p: number): string {
  return `${p < 0 ? "-" : "+"}${formatProbability(Math.abs(p))}`;
}
