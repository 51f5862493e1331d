import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient, type ScriptHandler } from "../agent-config/testing";
import type { OrderReceipt, Position, VenueActivityRow } from "../runtime-client/types";
import { pollingCache } from "../kit/usePolling";
import { EarningsTab } from "./EarningsTab";

afterEach(() => pollingCache.clear());

const now = Date.now();
const hour = 3_600_000;
const entry = (conditionId: string, over: Partial<VenueActivityRow>): VenueActivityRow => ({
  type: "TRADE",
  conditionId,
  title: `Market ${conditionId}?`,
  at: now - hour,
  ...over,
});
const held = (marketId: string, sharesHeld: number) => ({ marketId, sharesHeld }) as Position;

function mount(rows: { quick?: VenueActivityRow[]; deep?: (limit: number) => VenueActivityRow[] }, extra: Record<string, ScriptHandler> = {}) {
  const onViewTrace = vi.fn();
  const scripted = scriptedClient({
    "venue.activity": (params) => (params.limit === 100 ? rows.quick ?? [] : rows.deep?.(params.limit) ?? []),
    "orders.list": () => [],
    "positions.list": () => [],
    ...extra,
  });
  render(<EarningsTab client={scripted.client} agentId="a1" onViewTrace={onViewTrace} />);
  return { ...scripted, onViewTrace };
}

const marketRow = (title: string) => screen.getByText(new RegExp(title)).closest("li")!;

describe("EarningsTab", () => {
  it("keeps a cost-unknown market out of the total, lists a partly sold holding, and counts one held with nothing back", async () => {
    const user = userEvent.setup();
    const receipts: Partial<OrderReceipt>[] = [
      { clientOrderId: "o1", marketId: "sold", at: now - 3 * hour, rationale: "Cheap after the news.", runId: "run-1" },
      { clientOrderId: "o2", marketId: "sold", at: now - 2 * hour, rationale: "Cheap after the news.", runId: "run-1" },
    ];
    const rt = mount(
      {
        quick: [
          entry("redeem", { type: "REDEEM", amountUsd: 30 }),
          entry("sold", { side: "BUY", outcome: "Yes", shares: 25, amountUsd: 10, at: now - 3 * hour }),
          entry("sold", { side: "SELL", outcome: "Yes", shares: 10, amountUsd: 4 }),
          entry("open", { side: "BUY", outcome: "No", amountUsd: 9.3 }),
          entry("won", { side: "BUY", outcome: "Yes", amountUsd: 5, at: now - 5 * hour }),
          entry("won", { type: "REDEEM", amountUsd: 12, at: now - 4 * hour }),
        ],
      },
      { "positions.list": () => [held("sold", 15), held("open", 24)], "orders.list": () => receipts },
    );
    expect(await screen.findByText(/Market redeem\?/)).toBeTruthy();
    const header = screen.getByText(/made so far/);
    // Made so far: won +7, sold −6; the redeem-only market is left out.
    expect(header.textContent).toBe("made so far +$1");
    expect(screen.getByText("3 markets")).toBeTruthy();
    expect(screen.getByText("1 with cost unknown")).toBeTruthy();
    expect(screen.getByText("1 still open, nothing back yet")).toBeTruthy();
    expect(screen.queryByText(/Market open\?/)).toBeNull();

    expect(within(marketRow("Market redeem")).getAllByText("cost unknown")).toHaveLength(2);
    const sold = marketRow("Market sold");
    expect(within(sold).getByText("holding")).toBeTruthy();
    expect(within(sold).getByText("so far")).toBeTruthy();
    expect(within(sold).getByText("-$6").className).toContain("text-danger");
    expect(within(sold).getByText("still holding 15 shares")).toBeTruthy();
    expect(within(marketRow("Market won")).getByText("won")).toBeTruthy();

    // One line per distinct rationale and run; its decision button opens the trace on this market.
    await user.click(within(sold).getByText(/Market sold/));
    expect(within(sold).getAllByText("“Cheap after the news.”")).toHaveLength(1);
    await user.click(within(sold).getByRole("button", { name: "decision" }));
    expect(rt.onViewTrace).toHaveBeenCalledWith("run-1", { marketId: "sold", label: "Market sold?" });
  });

  it("says a lone market still held with nothing back is still open", async () => {
    mount({ quick: [entry("open", { side: "BUY", amountUsd: 9.3 })] }, { "positions.list": () => [held("open", 24)] });
    expect(await screen.findByText(/1 market is still open with nothing back yet/)).toBeTruthy();
  });

  it("shows the hidden count when the date window excludes every market", async () => {
    mount({ quick: [entry("a", { side: "SELL", amountUsd: 2 }), entry("b", { side: "SELL", amountUsd: 3 })] });
    fireEvent.change(await screen.findByLabelText("From day"), { target: { value: "2020-01-01" } });
    expect(await screen.findByText("No market had activity in this window — 2 fall outside it. Widen the range to see them.")).toBeTruthy();
  });

  it("reads deeper on request when the deep read came back full, counting an entry both reads returned once", async () => {
    const user = userEvent.setup();
    const shared = entry("m", { side: "BUY", amountUsd: 1, transactionHash: "0xshared", at: now - 2 * hour });
    const rt = mount({
      quick: [shared],
      deep: (limit) => [shared, ...Array.from({ length: limit - 1 }, (_, i) => entry("m", { type: "REDEEM", amountUsd: 1, at: now - 3 * hour - i }))],
    });
    expect(await screen.findByText(/Reaching back 1000 venue entries/)).toBeTruthy();
    expect(screen.getByText(/made so far/).textContent).toBe("made so far +$998");
    await user.click(screen.getByRole("button", { name: "Load older entries" }));
    await waitFor(() => expect(rt.calls.filter((c) => c.method === "venue.activity").map((c) => c.params.limit)).toContain(2000));
    expect(await screen.findByText(/Reaching back 2000 venue entries/)).toBeTruthy();
  });

  it("shows a failed quick read above the list, and a failed deep read as unavailable coverage", async () => {
    const rows = [entry("m", { side: "SELL", amountUsd: 2 })];
    mount(
      {},
      {
        "venue.activity": (params) => {
          if (params.limit !== 100) throw new Error("deep read refused");
          return rows;
        },
      },
    );
    expect(await screen.findByText(/The deeper venue history could not be read/)).toBeTruthy();
    expect(screen.getByText(/Market m\?/)).toBeTruthy();
    cleanup();
    mount(
      {},
      {
        "venue.activity": (params) => {
          if (params.limit === 100) throw new Error("venue refused: wallet locked");
          return [];
        },
      },
    );
    expect(await screen.findByText("venue refused: wallet locked")).toBeTruthy();
    // The cached answer of the agent still shows under the error.
    expect(screen.getByText(/Market m\?/)).toBeTruthy();
  });
});
