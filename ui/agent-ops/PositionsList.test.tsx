import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { agentRecord, scriptedClient, type ScriptHandler } from "../agent-config/testing";
import type { OrderReceipt, Position } from "../runtime-client/types";
import { pollingCache } from "../kit/usePolling";
import { signedUsdFigure } from "./money";
import { PortfolioTab } from "./PortfolioTab";
import { PositionsList } from "./PositionsList";
import { distinctRationales, venuePercentText } from "./positionsData";

afterEach(() => pollingCache.clear());

function position(n: number, extra: Partial<Position> = {}): Position {
  return {
    marketId: `m${n}`,
    tokenId: `t${n}`,
    outcome: "Yes",
    sharesHeld: 10,
    avgEntryPriceUsd: 0.4,
    currentPriceUsd: 0.5,
    currentValueUsd: 5,
    unrealizedPnlUsd: 1,
    ...extra,
  };
}

function receipt(at: number, extra: Partial<OrderReceipt> = {}): OrderReceipt {
  return { clientOrderId: `c${at}`, at, state: "submitted", side: "BUY", outcome: "Yes", sizeUsd: 4, priceUsd: 0.4, marketId: "m1", ...extra };
}

describe("position rules", () => {
  it("lists each rationale once where its newest receipt falls, opening the run of its oldest", () => {
    const receipts = [
      receipt(1, { rationale: "cheap", runId: "run-1" }),
      receipt(2, { rationale: "news", runId: "run-2" }),
      receipt(3, { rationale: "cheap", runId: "run-3" }),
    ];
    expect(distinctRationales(receipts)).toEqual([
      { text: "cheap", runId: "run-1" },
      { text: "news", runId: "run-2" },
    ]);
  });

  it.each([
    ["the venue's percent beside its dollar figure", { cashPnlUsd: -3.2, percentPnl: -12.34 }, "(-12.3%)"],
    ["a gain gets a plus", { cashPnlUsd: 1, percentPnl: 4.25 }, "(+4.3%)"],
    ["no percent without the venue's dollar figure", { percentPnl: 8 }, undefined],
  ])("%s", (_name, extra, text) => {
    expect(venuePercentText(position(1, extra))).toBe(text);
  });

  it("reads a figure that rounds to no cent as break-even, not as a loss", () => {
    expect(signedUsdFigure(0.1 + 0.2 - 0.3 - 0.000001)).toEqual({ text: "+$0", negative: false });
    expect(signedUsdFigure(-0.004)).toEqual({ text: "+$0", negative: false });
    expect(signedUsdFigure(-0.01)).toEqual({ text: "-$0.01", negative: true });
  });
});

function listScript(positions: Position[] | (() => Position[]), receipts: OrderReceipt[] = [], extra: Record<string, ScriptHandler> = {}) {
  const read = typeof positions === "function" ? positions : () => positions;
  return scriptedClient({ "positions.list": () => read(), "orders.list": () => receipts, ...extra });
}

const rowOf = (text: string | RegExp) => screen.getByText(text).closest("li")!;

describe("PositionsList", () => {
  it("pages 21 positions by 20 while the summary covers all of them", async () => {
    const positions = Array.from({ length: 21 }, (_, i) => position(i, { currentValueUsd: 0.1, unrealizedPnlUsd: 0.1 }));
    const { client, calls } = listScript(positions);
    render(<PositionsList client={client} agentId="a1" walletIndex={3} />);
    expect(await screen.findByText("21 positions")).toBeTruthy();
    expect(screen.getAllByRole("button", { name: "Sell" })).toHaveLength(20);
    expect(screen.getByText("1 / 2")).toBeTruthy();
    // 21 × $0.10 summed to the micro-dollar, not as floats.
    expect(screen.getByText("$2.1")).toBeTruthy();
    expect(screen.getByText("+$2.1")).toBeTruthy();
    expect(screen.getByText("w3")).toBeTruthy();
    expect(calls.find((c) => c.method === "orders.list")!.params).toEqual({ limit: 200, agentId: "a1" });
  });

  it("shows the venue's P&L with its percent, sums the local one, and gives a settled position no Sell", async () => {
    const positions = [
      position(1, { cashPnlUsd: -3.2, percentPnl: -12.34, unrealizedPnlUsd: 0.5 }),
      position(2, { redeemable: true, unrealizedPnlUsd: 2, currentValueUsd: 10 }),
    ];
    const receipts = [receipt(5, { marketId: "m1", question: "Will it rain?" })];
    const { client } = listScript(positions, receipts);
    render(<PositionsList client={client} agentId="a1" walletIndex={0} />);
    const venueRow = (await screen.findByText("Will it rain?")).closest("li")!;
    const pnl = within(venueRow).getByText("-$3.2");
    expect(pnl.className).toContain("text-danger");
    expect(pnl.getAttribute("title")).toBe("Profit or loss as reported by the venue.");
    expect(within(venueRow).getByText("(-12.3%)")).toBeTruthy();
    // Without a question the market id stands in, in monospace.
    const settledRow = rowOf("m2");
    expect(within(settledRow).getByText("settled")).toBeTruthy();
    expect(within(settledRow).queryByRole("button", { name: "Sell" })).toBeNull();
    // The summary sums the local figures of both, the settled one included.
    expect(screen.getByText("+$2.5")).toBeTruthy();
    expect(screen.getByText("$15")).toBeTruthy();
  });

  it("opens the details with the orders and the reasons, and a reason opens its decision", async () => {
    const user = userEvent.setup();
    const receipts = [
      receipt(1_700_000_000_000, { question: "Will it rain?", rationale: "cheap", runId: "run-1", filledShares: 10 }),
      receipt(1_700_000_100_000, { rationale: "cheap", runId: "run-2" }),
      receipt(1_700_000_200_000, { rationale: "news", runId: "run-3" }),
      receipt(1_700_000_300_000, { outcome: "No", rationale: "other outcome" }),
    ];
    const onViewTrace = vi.fn();
    const { client } = listScript([position(1)], receipts);
    render(<PositionsList client={client} agentId="a1" walletIndex={0} onViewTrace={onViewTrace} />);
    await user.click(await screen.findByRole("button", { name: "details (3)" }));
    expect(screen.getByText("orders behind this position")).toBeTruthy();
    expect(screen.getByText("filled 10")).toBeTruthy();
    expect(screen.getByText("$4")).toBeTruthy();
    expect(screen.getAllByText(/^“/).map((e) => e.textContent)).toEqual(["“news”", "“cheap”"]);
    await user.click(screen.getAllByRole("button", { name: "decision" })[1]!);
    expect(onViewTrace).toHaveBeenCalledWith("run-1", { marketId: "m1", label: "Will it rain?" });
  });

  it("sells a whole position: a failure stays in the dialog and under the row after Cancel, a refusal shows its reasons", async () => {
    const user = userEvent.setup();
    let answer: () => unknown = () => Promise.reject(new Error("venue busy"));
    const { client, calls } = listScript([position(1)], [], { "position.close": () => answer() });
    render(<PositionsList client={client} agentId="a1" walletIndex={0} />);
    await user.click(await screen.findByRole("button", { name: "Sell" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("Selling all 10 shares of Yes at about 0.50/share — $5, P&L +$1.")).toBeTruthy();
    await user.click(within(dialog).getByRole("button", { name: "Sell at market" }));
    expect(await within(dialog).findByText("venue busy")).toBeTruthy();
    expect(calls.find((c) => c.method === "position.close")!.params).toEqual({ agentId: "a1", marketId: "m1", outcome: "Yes", tokenId: "t1" });

    await user.click(within(dialog).getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(within(rowOf("m1")).getByText("venue busy")).toBeTruthy();

    answer = () => receipt(9, { side: "SELL", state: "blocked", gateReasons: ["exit slippage above 3%", "market closed"] });
    const listReads = calls.filter((c) => c.method === "positions.list").length;
    await user.click(screen.getByRole("button", { name: "Sell" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Sell at market" }));
    expect(await screen.findByText("sell blocked: exit slippage above 3%; market closed")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.queryByText("venue busy")).toBeNull();
    await waitFor(() => expect(calls.filter((c) => c.method === "positions.list").length).toBeGreaterThan(listReads));
    await user.click(screen.getByRole("button", { name: "dismiss" }));
    expect(screen.queryByText(/sell blocked/)).toBeNull();
  });

  it("keeps the answer of a sell whose position has left the list, above the list, until dismissed", async () => {
    const user = userEvent.setup();
    let held = [position(1), position(2)];
    const { client } = listScript(() => held, [receipt(1, { question: "Will it rain?" })], {
      "position.close": () => {
        held = [position(2)];
        return receipt(9, { side: "SELL", filledShares: 10, filledAvgPriceUsd: 0.5 });
      },
    });
    render(<PositionsList client={client} agentId="a1" walletIndex={0} />);
    await user.click(within((await screen.findByText("Will it rain?")).closest("li")!).getByRole("button", { name: "Sell" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Sell at market" }));
    await waitFor(() => expect(screen.getByText("1 position")).toBeTruthy());
    const note = screen.getByText("sell submitted — 10 shares filled at 0.50.");
    expect(note.closest("div")!.parentElement!.textContent).toContain("Will it rain? · Yes");
    await user.click(screen.getByRole("button", { name: "dismiss" }));
    expect(screen.queryByText(/sell submitted/)).toBeNull();
  });

  it.each([
    ["a filled sell at its average price", { filledShares: 10, filledAvgPriceUsd: 0.48 }, "sell submitted — 10 shares filled at 0.48."],
    ["a sell without a fill", {}, "sell submitted — no fill reported, so nothing was sold. Check Orders."],
    [
      "a replayed sell says so",
      { filledShares: 2.5, replay: true },
      "sell submitted — 2.5 shares filled at 0.40. This exact sell was already submitted.",
    ],
    ["a failure without reasons", { state: "failed" as const }, "sell failed: no reason reported"],
  ])("the sell note of %s", async (_name, extra, text) => {
    const user = userEvent.setup();
    const { client } = listScript([position(1)], [], { "position.close": () => receipt(9, { side: "SELL", ...extra }) });
    render(<PositionsList client={client} agentId="a1" walletIndex={0} />);
    await user.click(await screen.findByRole("button", { name: "Sell" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Sell at market" }));
    expect(await screen.findByText(text)).toBeTruthy();
  });
});

describe("PortfolioTab", () => {
  it("keeps both holdings panels mounted and shows funds only off paper", async () => {
    const user = userEvent.setup();
    const { client } = listScript([position(1)]);
    const { rerender } = render(<PortfolioTab agent={agentRecord("a1")} client={client} />);
    await screen.findByRole("button", { name: "Sell" });
    expect(screen.queryByText("Funds")).toBeNull();
    await user.click(screen.getByRole("button", { name: "Earnings" }));
    // Hidden, not gone: its poll and state go on.
    expect(screen.queryByRole("button", { name: "Sell" })).toBeNull();
    expect(document.querySelector("[hidden] li")).not.toBeNull();

    const live = scriptedClient({
      "positions.list": () => [],
      "orders.list": () => [],
      "predictfun.account": () => Promise.reject(new Error("wallet locked")),
      "predictfun.positions": () => ({ walletIndex: 0, positions: [] }),
    });
    rerender(<PortfolioTab key="live" agent={agentRecord("a2", { venue: "predictfun" })} client={live.client} />);
    expect(await screen.findByText("Unlock the wallet to view this agent's funds.")).toBeTruthy();
    expect(screen.getByText("Funds")).toBeTruthy();
  });
});
