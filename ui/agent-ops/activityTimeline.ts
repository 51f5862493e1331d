// The agent tab's one time line: what the agent did itself, newest first. Orders that reached the venue
// are left out (their fills show under venue activity), and so are the markets it passed on.

import type { Judgment, OrderReceipt, RunResult, VenueActivityRow } from "../runtime-client/types";

export type AgentAnswer = { judgments: Judgment[]; results: RunResult[]; orders: OrderReceipt[] };

export type TimelineEntry =
  | { kind: "receipt"; receipt: OrderReceipt }
  | { kind: "judgment"; judgment: Judgment }
  | { kind: "run"; run: RunResult };

export function agentTimeline(answer: AgentAnswer): TimelineEntry[] {
  const timed: { at: number; entry: TimelineEntry }[] = [
    ...answer.orders.filter((r) => r.state !== "submitted").map((receipt) => ({ at: receipt.at, entry: { kind: "receipt", receipt } as const })),
    ...answer.judgments.filter((j) => j.verdict === "open").map((judgment) => ({ at: judgment.judgedAt, entry: { kind: "judgment", judgment } as const })),
    ...answer.results.flatMap((run) => (typeof run.at === "number" ? [{ at: run.at, entry: { kind: "run", run } as const }] : [])),
  ];
  // Array sort is stable: equal times keep receipts, then judgments, then runs.
  timed.sort((a, b) => b.at - a.at);
  const untimed = answer.results.filter((run) => typeof run.at !== "number").map((run): TimelineEntry => ({ kind: "run", run }));
  return [...timed.map((t) => t.entry), ...untimed];
}

/** The venue's rows newest first; a row without a time sorts as 0. */
export function venueTimeline(rows: readonly VenueActivityRow[]): VenueActivityRow[] {
  const at = (row: VenueActivityRow) => (typeof row.at === "number" ? row.at : 0);
  return [...rows].sort((a, b) => at(b) - at(a));
}
