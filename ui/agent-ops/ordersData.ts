// What the Orders tab reads in one round and derives from it: the history page with its counts, the 200
// newest receipts that name open orders, the venue's open orders, and the venue status of each submitted
// receipt on the page.

import type { OrderPageQuery, SidecarClient } from "../runtime-client/sidecarClient";
import type { OrderPage, OrderReceipt, OrderState, VenueOpenOrder, VenueOrderStatus } from "../runtime-client/types";
import { errorText } from "../kit";
import { dayEndMs, dayStartMs, pageSize, type DayRange } from "../kit/widgets";

export const ordersPollMs = 10_000;
export const namingWindow = 200;
export const maxStatusQueryIds = 200;
/** The venue's answer when it cannot read order statuses at all; asking again would not help. */
export const statusReadStopText = "no venue order-status read";

export type OrderStateFilter = "all" | OrderState;

export const orderStateFilters: readonly OrderStateFilter[] = ["all", "submitted", "blocked", "rejected", "failed"];

export type OrdersQuery = { agentId: string; filter: OrderStateFilter; window: DayRange | null; page: number };

export type OrdersAnswer = {
  page: OrderPage;
  receipts: OrderReceipt[];
  open: VenueOpenOrder[];
  openError: string | null;
  statuses: Record<string, VenueOrderStatus>;
};

export function orderPageParams({ agentId, filter, window, page }: OrdersQuery): OrderPageQuery {
  return {
    agentId,
    limit: pageSize,
    offset: page * pageSize,
    ...(filter === "all" ? {} : { state: filter }),
    ...(window ? { since: dayStartMs(window.from), until: dayEndMs(window.to) } : {}),
  };
}

/** The venue order ids of the page's submitted receipts, in row order, at most 200. */
export function statusQueryIds(rows: readonly OrderReceipt[]): string[] {
  const ids: string[] = [];
  for (const row of rows) {
    if (row.state !== "submitted" || typeof row.venueOrderId !== "string" || row.venueOrderId === "") continue;
    ids.push(row.venueOrderId);
    if (ids.length === maxStatusQueryIds) break;
  }
  return ids;
}

/**
 * One round. `stopMark` holds the agent whose venue said it has no order-status read; the round sets it
 * on that answer and asks no more for that agent.
 */
export async function readOrders(client: SidecarClient, query: OrdersQuery, stopMark: { agentId: string | null }): Promise<OrdersAnswer> {
  const { agentId } = query;
  const [page, receipts, openRead] = await Promise.all([
    client.pageOrders(orderPageParams(query)),
    client.listOrders(namingWindow, agentId),
    client.venueOpenOrders({ agentId }).then(
      (open) => ({ open, openError: null }),
      (reason: unknown) => ({ open: [] as VenueOpenOrder[], openError: errorText(reason) }),
    ),
  ]);
  const statuses: Record<string, VenueOrderStatus> = {};
  const ids = statusQueryIds(page.rows);
  if (ids.length > 0 && stopMark.agentId !== agentId) {
    try {
      for (const status of await client.venueOrderStatuses({ agentId, venueOrderIds: ids })) statuses[status.orderId] = status;
    } catch (reason) {
      if (errorText(reason).includes(statusReadStopText)) stopMark.agentId = agentId;
    }
  }
  return { page, receipts, ...openRead, statuses };
}

/** Open orders newest first; an order without a creation time sorts last. */
export function sortOpenOrders(open: readonly VenueOpenOrder[]): VenueOpenOrder[] {
  return [...open].sort((a, b) => (b.createdAtMs ?? 0) - (a.createdAtMs ?? 0));
}

/** The receipt of each venue order id; where two carry one id, the later in the list wins. */
export function receiptsByVenueOrderId(receipts: readonly OrderReceipt[]): Map<string, OrderReceipt> {
  const map = new Map<string, OrderReceipt>();
  for (const receipt of receipts) if (receipt.venueOrderId) map.set(receipt.venueOrderId, receipt);
  return map;
}

export function historyCount(page: OrderPage, filter: OrderStateFilter): number {
  return filter === "all" ? page.total : (page.counts[filter] ?? 0);
}

export function historyPageCount(page: OrderPage, filter: OrderStateFilter): number {
  return Math.max(1, Math.ceil(historyCount(page, filter) / pageSize));
}

export type HistoryEmpty = { kind: "window" } | { kind: "none" } | { kind: "filtered"; filter: OrderStateFilter; n: number };

/**
 * Which empty text an empty history page shows. "This agent has older ones" is only said when the agent
 * has receipts at all; an agent without any gets the plain "no orders yet", window or not.
 */
export function historyEmpty(answer: OrdersAnswer, filter: OrderStateFilter, windowSet: boolean): HistoryEmpty {
  const total = answer.page.total;
  if (total === 0 && windowSet && answer.receipts.length > 0) return { kind: "window" };
  if (total === 0) return { kind: "none" };
  return { kind: "filtered", filter, n: total };
}
