import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient, type ScriptHandler } from "../agent-config/testing";
import type { OrderPage, OrderReceipt, VenueOpenOrder } from "../runtime-client/types";
import { dayEndMs, dayStartMs } from "../kit/widgets";
import { OrdersTab } from "./OrdersTab";
import { readOrders, statusQueryIds, type OrdersQuery } from "./ordersData";

function receipt(n: number, extra: Partial<OrderReceipt> = {}): OrderReceipt {
  return {
    clientOrderId: `c${n}`,
    at: 1_700_000_000_000 - n * 60_000,
    state: "submitted",
    side: "BUY",
    outcome: "Yes",
    sizeUsd: 5,
    priceUsd: 0.5,
    marketId: `m${n}`,
    question: `Question ${n}?`,
    ...extra,
  };
}

const emptyCounts = { submitted: 0, blocked: 0, rejected: 0, failed: 0 };
const page = (rows: OrderReceipt[], total = rows.length, counts = emptyCounts): OrderPage => ({ rows, total, counts });

describe("statusQueryIds", () => {
  const many = Array.from({ length: 205 }, (_, i) => receipt(i, { venueOrderId: `v${i}` }));
  it.each([
    ["submitted rows with an id, in row order", [receipt(1, { venueOrderId: "v1" }), receipt(2, { venueOrderId: "v2" })], ["v1", "v2"]],
    ["refused states are never asked about", [receipt(1, { state: "blocked", venueOrderId: "v1" }), receipt(2, { state: "failed", venueOrderId: "v2" })], []],
    ["a submitted row without an id, or with an empty one, is skipped", [receipt(1), receipt(2, { venueOrderId: "" }), receipt(3, { venueOrderId: "v3" })], ["v3"]],
    ["at most 200 ids", many, many.slice(0, 200).map((r) => r.venueOrderId)],
  ])("%s", (_name, rows, ids) => {
    expect(statusQueryIds(rows)).toEqual(ids);
  });
});

function ordersScript(overrides: Record<string, ScriptHandler> = {}) {
  return scriptedClient({
    "orders.page": () => page([receipt(1, { venueOrderId: "v1" })]),
    "orders.list": () => [receipt(1, { venueOrderId: "v1" })],
    "venue.openOrders": () => [],
    "venue.orderStatuses": () => [{ orderId: "v1", state: "filled", sharesFilled: 10, sharesTotal: 10 }],
    ...overrides,
  });
}

describe("readOrders", () => {
  const query: OrdersQuery = { agentId: "a1", filter: "blocked", window: { from: "2026-03-01", to: "2026-03-07" }, page: 2 };

  it("asks for the page, the window and the filter, and names open orders from the 200 newest receipts", async () => {
    const { client, calls } = ordersScript();
    const answer = await readOrders(client, query, { agentId: null });
    expect(calls.find((c) => c.method === "orders.page")!.params).toEqual({
      agentId: "a1",
      limit: 20,
      offset: 40,
      state: "blocked",
      since: dayStartMs("2026-03-01"),
      until: dayEndMs("2026-03-07"),
    });
    expect(dayEndMs("2026-03-07") - dayStartMs("2026-03-07")).toBeGreaterThan(0);
    expect(new Date(dayEndMs("2026-03-07") + 1).getHours()).toBe(0);
    expect(calls.find((c) => c.method === "orders.list")!.params).toEqual({ limit: 200, agentId: "a1" });
    expect(calls.find((c) => c.method === "venue.orderStatuses")!.params).toEqual({ agentId: "a1", venueOrderIds: ["v1"] });
    expect(answer.statuses.v1?.state).toBe("filled");
  });

  it("without a filter or window sends neither state nor since/until", async () => {
    const { client, calls } = ordersScript();
    await readOrders(client, { agentId: "a1", filter: "all", window: null, page: 0 }, { agentId: null });
    expect(calls.find((c) => c.method === "orders.page")!.params).toEqual({ agentId: "a1", limit: 20, offset: 0 });
  });

  it("turns a failed open-orders read into an empty list with its message; a failed page fails the round", async () => {
    const { client } = ordersScript({ "venue.openOrders": () => Promise.reject(new Error("venue down")) });
    const answer = await readOrders(client, query, { agentId: null });
    expect(answer.open).toEqual([]);
    expect(answer.openError).toBe("venue down");

    const broken = ordersScript({ "orders.page": () => Promise.reject(new Error("page failed")) });
    await expect(readOrders(broken.client, query, { agentId: null })).rejects.toThrow("page failed");
  });

  it("stops asking for statuses after the venue says it has no status read, but retries any other failure", async () => {
    let failure = "timeout";
    const { client, methods } = ordersScript({ "venue.orderStatuses": () => Promise.reject(new Error(failure)) });
    const stopMark = { agentId: null as string | null };
    const statusCalls = () => methods().filter((m) => m === "venue.orderStatuses").length;

    expect((await readOrders(client, query, stopMark)).statuses).toEqual({});
    await readOrders(client, query, stopMark);
    expect(statusCalls()).toBe(2);
    expect(stopMark.agentId).toBeNull();

    failure = "predictfun: no venue order-status read";
    await readOrders(client, query, stopMark);
    expect(stopMark.agentId).toBe("a1");
    await readOrders(client, { ...query, page: 3 }, stopMark);
    expect(statusCalls()).toBe(3);
    // Another agent is still asked.
    await readOrders(client, { ...query, agentId: "a2" }, stopMark);
    expect(statusCalls()).toBe(4);
  });

  it("makes no status call when no row on the page is a submitted receipt with a venue id", async () => {
    const { client, methods } = ordersScript({ "orders.page": () => page([receipt(1), receipt(2, { state: "blocked", venueOrderId: "v2" })]) });
    await readOrders(client, query, { agentId: null });
    expect(methods()).not.toContain("venue.orderStatuses");
  });
});

const open = (orderId: string, extra: Partial<VenueOpenOrder> = {}): VenueOpenOrder => ({
  orderId,
  tokenId: `token-${orderId}`,
  shares: 10,
  price: 0.25,
  sideSell: false,
  ...extra,
});

describe("OrdersTab", () => {
  afterEach(() => vi.useRealTimers());

  it("asks the venue for statuses no more, in later rounds or on other pages, once it said it has no such read", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const user = userEvent.setup();
    const rows = Array.from({ length: 20 }, (_, i) => receipt(i, { venueOrderId: `v${i}` }));
    const { client, methods } = ordersScript({
      "orders.page": () => page(rows, 30, { submitted: 30, blocked: 0, rejected: 0, failed: 0 }),
      "venue.orderStatuses": () => Promise.reject(new Error("paper: no venue order-status read")),
    });
    const statusCalls = () => methods().filter((m) => m === "venue.orderStatuses").length;
    const pageCalls = () => methods().filter((m) => m === "orders.page").length;
    render(<OrdersTab client={client} agentId="a1" />);
    await waitFor(() => expect(statusCalls()).toBe(1));
    await act(async () => void vi.advanceTimersByTime(10_000));
    await waitFor(() => expect(pageCalls()).toBe(2));
    await user.click(screen.getByRole("button", { name: /Order history/ }));
    await user.click(await screen.findByRole("button", { name: "Next" }));
    await waitFor(() => expect(pageCalls()).toBe(3));
    await act(async () => void vi.advanceTimersByTime(10_000));
    await waitFor(() => expect(pageCalls()).toBe(4));
    expect(statusCalls()).toBe(1);
  });

  it("lists open orders newest first with untimed ones last, and marks an order the record does not know", async () => {
    const { client } = ordersScript({
      "venue.openOrders": () => [
        open("untimed"),
        open("older", { createdAtMs: 1_000 }),
        open("newer", { createdAtMs: 2_000, sideSell: true, shares: 4, price: 0.5 }),
      ],
      "orders.list": () => [receipt(7, { venueOrderId: "newer", outcome: "No" })],
    });
    render(<OrdersTab client={client} agentId="a1" />);
    await screen.findByText("venue order newer");
    const rows = screen.getAllByRole("listitem");
    expect(rows.map((r) => within(r).getByText(/^venue order /).textContent)).toEqual([
      "venue order newer",
      "venue order older",
      "venue order untimed",
    ]);
    expect(within(rows[0]!).getByText("Question 7?")).toBeTruthy();
    expect(within(rows[0]!).getByText("SELL No")).toBeTruthy();
    expect(within(rows[0]!).getByText("would return")).toBeTruthy();
    expect(within(rows[0]!).getByText("$2")).toBeTruthy();
    expect(within(rows[1]!).getByText(/Not in Tavrelin's record/)).toBeTruthy();
    expect(within(rows[1]!).getByText("would cost")).toBeTruthy();
    expect(within(rows[2]!).getByText("—")).toBeTruthy();
    expect(screen.getByRole("button", { name: /Open orders/ }).textContent).toContain("3");
  });

  it("shows an unreadable open book as unknown, not as empty", async () => {
    const { client } = ordersScript({ "venue.openOrders": () => Promise.reject(new Error("book offline")) });
    render(<OrdersTab client={client} agentId="a1" />);
    expect(await screen.findByText(/which is not the same as having no open orders/)).toBeTruthy();
    expect(screen.getByText("could not be read from the venue: book offline — so this list is not proof that nothing is open.")).toBeTruthy();
    const tab = screen.getByRole("button", { name: /Open orders/ });
    expect(tab.textContent).toContain("—");
    expect(tab.getAttribute("title")).toContain("book offline");
  });

  it("pages the history on the runtime and returns to the first page on a filter change", async () => {
    const user = userEvent.setup();
    const rows = Array.from({ length: 20 }, (_, i) => receipt(i));
    const { client, calls } = ordersScript({
      "orders.page": () => page(rows, 45, { submitted: 40, blocked: 5, rejected: 0, failed: 0 }),
    });
    render(<OrdersTab client={client} agentId="a1" />);
    await user.click(await screen.findByRole("button", { name: /Order history/ }));
    await screen.findByText("1 / 3");
    const pageCalls = () => calls.filter((c) => c.method === "orders.page").map((c) => c.params);
    await user.click(screen.getByRole("button", { name: "Next" }));
    await user.click(await screen.findByRole("button", { name: "Next" }));
    await waitFor(() => expect(pageCalls().at(-1)).toEqual({ agentId: "a1", limit: 20, offset: 40 }));
    await screen.findByText("3 / 3");

    await user.click(screen.getByRole("button", { name: /Blocked/ }));
    await waitFor(() => expect(pageCalls().at(-1)).toEqual({ agentId: "a1", limit: 20, offset: 0, state: "blocked" }));
    // Five blocked receipts fit on one page.
    await waitFor(() => expect(screen.queryByText(/ \/ 3/)).toBeNull());
  });

  it.each([
    ["a filter with none in the window names the filter and the other orders", "rejected", null, page([], 3), [receipt(1)], "No rejected orders. 3 orders under the other filters."],
    ["one order under the other filters is singular", "failed", null, page([], 1), [receipt(1)], "No failed orders. 1 order under the other filters."],
    ["an empty window of an agent with orders says there are older ones", "all", "window", page([], 0), [receipt(1)], /^No orders in the .+ – .+\. This agent has older ones/],
    ["an empty window of an agent without any order says there are none", "all", "window", page([], 0), [], /^No orders yet\./],
  ])("%s", async (_name, filter, window, answer, receipts, text) => {
    const user = userEvent.setup();
    const { client } = ordersScript({ "orders.page": () => answer, "orders.list": () => receipts });
    render(<OrdersTab client={client} agentId="a1" />);
    await user.click(await screen.findByRole("button", { name: /Order history/ }));
    if (filter !== "all") await user.click(screen.getByRole("button", { name: new RegExp(`^${filter}`, "i") }));
    if (window) {
      fireEvent.change(screen.getByLabelText("From day"), { target: { value: "2026-03-01" } });
    }
    expect(await screen.findByText(text)).toBeTruthy();
  });
});
