// Records belong to an agent, a wallet index or a thread. When an agent leaves the list (replaced or
// removed), what it asked, ran, ordered and held goes with it, so no screen lists a record of an agent
// that is not there.

import type { MockContext } from "./context";

/** The agent ids in the list, hidden ones included. */
export function agentIdsOf(ctx: MockContext): Set<string> {
  return new Set(ctx.state.agents.agents.map((a) => a.agentId));
}

/** The wallet indexes some agent of the list sits on. */
export function walletIndexesInUse(ctx: MockContext): Set<number> {
  return new Set(ctx.state.agents.agents.map((a) => a.walletIndex));
}

/** Rows of agents in the list only; a row that names no agent stays. */
export function ofKnownAgents<T extends { agentId?: unknown }>(ctx: MockContext, rows: readonly T[]): T[] {
  const ids = agentIdsOf(ctx);
  return rows.filter((row) => row.agentId === undefined || row.agentId === null || ids.has(String(row.agentId)));
}

/** Rows of wallet indexes in use only. */
export function ofWalletsInUse<T extends { walletIndex: number }>(ctx: MockContext, rows: readonly T[]): T[] {
  const indexes = walletIndexesInUse(ctx);
  return rows.filter((row) => indexes.has(row.walletIndex));
}

/**
 * Drops the stored records of agents and wallet indexes no longer in the list. Positions live on a
 * wallet index: given the list before a change, those of an index whose agents were all replaced go too.
 */
export function dropOrphanRecords(ctx: MockContext, before: readonly { agentId: string; walletIndex: number }[] = []): void {
  const { prompts, markets, chat } = ctx.state;
  const ids = agentIdsOf(ctx);
  const replaced = new Set(
    before
      .filter((a) => !ids.has(a.agentId))
      .map((a) => a.walletIndex)
      .filter((index) => !before.some((b) => b.walletIndex === index && ids.has(b.agentId))),
  );
  prompts.approvals = ofKnownAgents(ctx, prompts.approvals);
  prompts.questions = ofKnownAgents(ctx, prompts.questions);
  markets.receipts = ofKnownAgents(ctx, markets.receipts);
  markets.judgments = ofKnownAgents(ctx, markets.judgments);
  markets.runs = ofKnownAgents(ctx, markets.runs);
  markets.positions = ofWalletsInUse(ctx, markets.positions).filter((p) => !replaced.has(p.walletIndex));
  if (replaced.size > 0) ctx.state.venues.clearedWallets = [...new Set([...(ctx.state.venues.clearedWallets ?? []), ...replaced])];
  // A turn in flight keeps its thread until it ends.
  chat.threads = chat.threads.filter((t) => t.target === "supervisor" || ids.has(t.target) || chat.turns.has(t.threadId));
}
