// One plain-language line per tool call, and the counts line of a whole run. Inputs and outputs are any
// JSON value: every field is read tolerantly and an unknown tool has no summary.

import type { TraceToolCall } from "../runtime-client/types";
import { formatProbability, formatUsd, truncateText } from "../kit/format";
import { translate, pluralGroup, type CatalogKey, type PluralUnder } from "../kit/i18n";
import { sumUsd } from "./money";
import { asObject, firstArrayOf, normalizeToolName, numberField, textField } from "./readers";

export type ToolCallLike = Pick<TraceToolCall, "tool"> & { input?: unknown; output?: unknown };

const runCount = pluralGroup("shell.trace.run");

type CountedBase = CatalogKey extends infer Key ? (Key extends `${infer Base}.one` ? Base : never) : never;

function counted(base: CountedBase, n: number, vars: Record<string, string | number> = {}): string {
  return translate(`${base}.${n === 1 ? "one" : "other"}` as CatalogKey, { n, ...vars });
}

/** "traded", "no trade", or the verdict as received. */
export function verdictWord(verdict: string): string {
  if (verdict === "open") return translate("shell.trace.judge.verdictTraded");
  if (verdict === "pass") return translate("shell.trace.judge.verdictNoTrade");
  return verdict;
}

/** The first of the output's balance fields that is a number. */
export function accountBalanceAmount(output: unknown): number | undefined {
  return numberField(output, "balanceUsd") ?? numberField(output, "cashUsd") ?? numberField(output, "availableUsd");
}

function positionTotal(list: unknown[]): string {
  if (list.length === 0) return "";
  const values = list.map((entry) => numberField(entry, "currentValueUsd"));
  if (values.some((value) => value === undefined)) return "";
  return ` ${translate("shell.trace.worth", { amount: formatUsd(sumUsd(values as number[])) })}`;
}

const summaries: Record<string, (call: ToolCallLike) => string> = {
  market_list: ({ output }) => {
    const list = firstArrayOf(output, "markets", "candidates");
    return list ? counted("shell.trace.marketList", list.length) : translate("shell.trace.marketList.default");
  },
  market_snapshot: ({ input, output }) => {
    const question = textField(output, "question") ?? textField(output, "market", "question");
    if (question !== undefined) return translate("shell.trace.marketSnapshot.withQuestion", { question: truncateText(question, 64) });
    const marketId = textField(input, "marketId");
    if (marketId !== undefined) return translate("shell.trace.marketSnapshot.withId", { marketId: truncateText(marketId, 20) });
    return translate("shell.trace.marketSnapshot.default");
  },
  position_list: ({ output }) => {
    const list = firstArrayOf(output, "positions");
    if (!list) return translate("shell.trace.positionList.default");
    return counted("shell.trace.positionList", list.length, { total: positionTotal(list) });
  },
  account_balance: ({ output }) => {
    const amount = accountBalanceAmount(output);
    return amount !== undefined
      ? translate("shell.trace.accountBalance.withAmount", { amount: formatUsd(amount) })
      : translate("shell.trace.accountBalance.default");
  },
  order_list: ({ output }) => {
    const list = firstArrayOf(output, "orders");
    return list ? counted("shell.trace.orderList", list.length) : translate("shell.trace.orderList.default");
  },
  order_place: ({ input }) => {
    const outcome = textField(input, "outcome");
    const size = numberField(input, "sizeUsd");
    const probability = numberField(input, "probability");
    if (outcome === undefined || size === undefined) return translate("shell.trace.orderPlace.default");
    const vars = { amount: formatUsd(size), outcome };
    if (probability === undefined) return translate("shell.trace.orderPlace.base", vars);
    return translate("shell.trace.orderPlace.withEstimate", { ...vars, pct: formatProbability(probability) });
  },
  position_close: ({ input }) => {
    const outcome = textField(input, "outcome");
    const closeMode = textField(input, "closeMode");
    if (outcome === undefined) return translate("shell.trace.positionClose.default");
    if (closeMode === undefined) return translate("shell.trace.positionClose.outcome", { outcome });
    return translate("shell.trace.positionClose.withMode", { outcome, closeMode });
  },
  order_cancel: () => translate("shell.trace.orderCancel"),
  market_judge: ({ input }) => {
    const verdict = textField(input, "verdict");
    const reason = textField(input, "reason");
    if (verdict === undefined) return translate("shell.trace.judge.default");
    const word = verdictWord(verdict);
    if (reason === undefined) return translate("shell.trace.judge.base", { word });
    return translate("shell.trace.judge.withReason", { word, reason: truncateText(reason, 64) });
  },
  research_search: ({ input }) => {
    const query = textField(input, "query");
    return query !== undefined
      ? translate("shell.trace.researchSearch.withQuery", { query: truncateText(query, 48) })
      : translate("shell.trace.researchSearch.default");
  },
  research_fetch: ({ input }) => {
    const url = textField(input, "url");
    return url !== undefined
      ? translate("shell.trace.researchFetch.withUrl", { url: truncateText(url.replace(/^https?:\/\//, ""), 48) })
      : translate("shell.trace.researchFetch.default");
  },
};

/** The summary of a call, matched by its normalised name; undefined for an unknown tool. */
export function summarizeToolCall(call: ToolCallLike): string | undefined {
  const summary = Object.prototype.hasOwnProperty.call(summaries, normalizeToolName(call.tool))
    ? summaries[normalizeToolName(call.tool)]
    : undefined;
  return summary?.(call);
}

const listOf = (value: unknown): unknown[] => (Array.isArray(value) ? value : []);

/** "2 markets examined · 1 judgment · …", leaving out zero counts; undefined when all are zero. */
export function summarizeRun(run: unknown): string | undefined {
  const object = asObject(run) ?? {};
  const snapshots = listOf(object.toolCalls).filter((call) => {
    const tool = asObject(call)?.tool;
    return typeof tool === "string" && normalizeToolName(tool) === "market_snapshot";
  }).length;
  const placed = listOf(object.orderEvents).filter((event) => asObject(event)?.kind === "placed").length;
  const counts: [PluralUnder<"shell.trace.run">, number][] = [
    ["marketsExamined", snapshots],
    ["sourceCalls", listOf(object.sourceCalls).length],
    ["judgments", listOf(object.judgments).length],
    ["approvals", listOf(object.approvals).length],
    ["ordersPlaced", placed],
  ];
  const parts = counts
    .filter(([, n]) => n > 0)
    .map(([key, n]) => translate(runCount(key, n), { n }));
  return parts.length > 0 ? parts.join(" · ") : undefined;
}

