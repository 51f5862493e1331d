import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient, type ScriptHandler } from "../agent-config/testing";
import type { Judgment, OrderReceipt, RunResult, VenueActivityRow, VenueId } from "../runtime-client/types";
import { pollingCache } from "../kit/usePolling";
import { ActivityFeed } from "./ActivityFeed";
import { agentTimeline } from "./activityTimeline";

afterEach(() => {
  pollingCache.clear();
  vi.useRealTimers();
});

const receipt = (id: string, at: number, over: Partial<OrderReceipt> = {}): OrderReceipt => ({
  clientOrderId: id,
  at,
  state: "blocked",
  side: "BUY",
  outcome: "Yes",
  sizeUsd: 5,
  priceUsd: 0.5,
  marketId: `m-${id}`,
  question: `Question ${id}?`,
  gateReasons: [`reason of ${id}`],
  ...over,
});
const judgment = (marketId: string, judgedAt: number, verdict = "open", runId?: string): Judgment =>
  ({ marketId, question: `Judged ${marketId}?`, verdict, priceAtJudgment: 0.4, judgedAt, ...(runId ? { runId } : {}) }) as Judgment;
const run = (runId: string, at?: number): RunResult => ({ runId, agentId: "a1", text: `summary of ${runId}`, isError: false, silent: false, ...(at !== undefined ? { at } : {}) });
const venueRow = (i: number): VenueActivityRow => ({ type: "TRADE", side: "BUY", outcome: "Yes", shares: 1200.5, priceUsd: 0.4, amountUsd: 480.2, title: `Market ${i}`, at: 1_000_000 - i });

describe("agentTimeline", () => {
  it("leaves out submitted receipts and passed judgments, merges by time with receipts first on a tie, untimed runs last", () => {
    const entries = agentTimeline({
      orders: [receipt("sub", 50, { state: "submitted" }), receipt("blk", 30), receipt("rej", 10, { state: "rejected" })],
      judgments: [judgment("j-open", 30), judgment("j-pass", 40, "pass")],
      results: [run("untimed"), run("r30", 30), run("r60", 60)],
    });
    const ids = entries.map((e) => (e.kind === "receipt" ? e.receipt.clientOrderId : e.kind === "judgment" ? e.judgment.marketId : e.run.runId));
    expect(ids).toEqual(["r60", "blk", "j-open", "r30", "rej", "untimed"]);
  });
});

function mount(script: Record<string, ScriptHandler>, agent: { agentId: string; venue: VenueId; walletIndex: number } = { agentId: "a1", venue: "polymarket", walletIndex: 0 }) {
  const scripted = scriptedClient({
    "judgments.list": () => [],
    "agent.results": () => [],
    "orders.list": () => [],
    "venue.activity": () => [],
    ...script,
  });
  const onViewTrace = vi.fn();
  render(<ActivityFeed agent={agent} client={scripted.client} onViewTrace={onViewTrace} />);
  return { ...scripted, onViewTrace };
}

describe("ActivityFeed", () => {
  it("asks 50 of each, opens traces with the row's focus, and marks a receipt whose trace is missing", async () => {
    const user = userEvent.setup();
    let forOrder: ScriptHandler = () => null;
    const rt = mount({
      "orders.list": () => [receipt("with-run", 30, { runId: "run-7" }), receipt("no-run", 20)],
      "judgments.list": () => [judgment("m9", 10, "open", "run-9")],
      "trace.forOrder": (params) => forOrder(params, []),
    });
    expect(await screen.findByText(/reason of no-run/)).toBeTruthy();
    const rows = screen.getAllByRole("listitem");
    expect(rows).toHaveLength(3);
    expect(rt.calls.filter((c) => c.method !== "venue.activity" && c.method !== "trace.forOrder").map((c) => c.params)).toEqual([
      { agentId: "a1", limit: 50 },
      { limit: 50, agentId: "a1" },
      { limit: 50, agentId: "a1" },
    ]);

    await user.click(within(rows[0]!).getByRole("button", { name: /trace/i }));
    expect(rt.onViewTrace).toHaveBeenLastCalledWith("run-7", { clientOrderId: "with-run", marketId: "m-with-run", label: "Question with-run?" });
    await user.click(within(rows[2]!).getByRole("button", { name: /trace/i }));
    expect(rt.onViewTrace).toHaveBeenLastCalledWith("run-9", { marketId: "m9", label: "Judged m9?" });

    // A failure leaves the row as it was; an answer with a run opens it; null says "no trace" from then on.
    forOrder = () => {
      throw new Error("sidecar busy");
    };
    await user.click(within(rows[1]!).getByRole("button", { name: /trace/i }));
    await waitFor(() => expect(rt.methods().filter((m) => m === "trace.forOrder")).toHaveLength(1));
    forOrder = () => ({ runId: "run-found", agentId: "a1", startedAt: 1 });
    await user.click(within(rows[1]!).getByRole("button", { name: /trace/i }));
    await waitFor(() => expect(rt.onViewTrace).toHaveBeenLastCalledWith("run-found", expect.objectContaining({ clientOrderId: "no-run" })));
    forOrder = () => null;
    await user.click(within(rows[1]!).getByRole("button", { name: /trace/i }));
    expect(await within(screen.getAllByRole("listitem")[1]!).findByText("no trace")).toBeTruthy();
  });

  it("offers older venue entries at exactly the limit, then asks 250 every 30 s", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    let count = 49;
    const rt = mount({ "venue.activity": (params) => Array.from({ length: Math.min(count, params.limit) }, (_, i) => venueRow(i)) });
    await user.click(screen.getByRole("tab", { name: "Venue activity" }));
    expect(await screen.findByText("Market 0")).toBeTruthy();
    expect(screen.getAllByRole("listitem")[0]!.textContent).toContain("BUY Yes 1,200.5 shares @ 0.40 ($480.2)");
    expect(screen.queryByRole("button", { name: "Load older entries" })).toBeNull();

    count = 300;
    await act(async () => void vi.advanceTimersByTime(5_000));
    await user.click(await screen.findByRole("button", { name: "Load older entries" }));
    await waitFor(() => expect(screen.getAllByRole("listitem")).toHaveLength(250));
    const venueCalls = () => rt.calls.filter((c) => c.method === "venue.activity").map((c) => c.params.limit);
    expect(venueCalls().slice(-1)).toEqual([250]);
    const before = venueCalls().length;
    await act(async () => void vi.advanceTimersByTime(29_000));
    expect(venueCalls()).toHaveLength(before);
    await act(async () => void vi.advanceTimersByTime(1_000));
    expect(venueCalls().slice(before)).toEqual([250]);
  });

  it("shows a refused venue read as a warning over the empty state, and names the paper exchange and wallet", async () => {
    const user = userEvent.setup();
    mount(
      {
        "venue.activity": () => {
          throw new Error("wallet locked");
        },
      },
      { agentId: "a1", venue: "paper", walletIndex: 2 },
    );
    await user.click(screen.getByRole("tab", { name: "Venue activity" }));
    expect(await screen.findByText("venue history unavailable: wallet locked")).toBeTruthy();
    expect(screen.getByText("No venue activity on this wallet yet.")).toBeTruthy();
    await user.hover(screen.getByRole("button", { name: /what is this/i }));
    const tips = await screen.findAllByText("Reported by the paper exchange for wallet w2 — including anything traded outside this agent.");
    expect(tips.length).toBeGreaterThan(0);
  });
});
