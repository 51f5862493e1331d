import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import type { Judgment, OrderReceipt, TraceRun } from "../runtime-client/types";
import { emptyTrace } from "../runtime-client/mock/workspaceTraceFixtures";
import { RunDetail } from "./RunDetail";
import type { RunFocus } from "./runFocus";

afterEach(() => vi.useRealTimers());

const now = Date.now();
const receipt = (clientOrderId: string, marketId: string): OrderReceipt => ({
  clientOrderId,
  marketId,
  at: now,
  state: "submitted",
  side: "BUY",
  outcome: "Yes",
  sizeUsd: 5,
  priceUsd: 0.5,
  question: `Question of ${marketId}?`,
});
const judgment = (marketId: string): Judgment => ({ marketId, question: `Question of ${marketId}?`, verdict: "open", priceAtJudgment: 0.5, judgedAt: now });

function trace(over: Partial<TraceRun> = {}): TraceRun {
  return { runId: "r1", startedAt: now - 60_000, ...emptyTrace(), ...over };
}

const twoMarkets = trace({
  finishedAt: now,
  outcome: "completed",
  messages: [{ seq: 1, role: "user", text: "go", at: now - 50_000 }],
  judgments: [judgment("m1"), judgment("m2")],
  approvals: [{ approvalId: "a1", title: "Approve order", requestedAt: now, decision: "deny" }],
  orderEvents: [
    { kind: "placed", clientOrderId: "o1", receipt: receipt("o1", "m1"), at: now },
    { kind: "placed", clientOrderId: "o2", at: now, reason: "no receipt kept" },
  ],
});

function mount(answer: () => TraceRun | null, focus?: RunFocus) {
  const scripted = scriptedClient({ "trace.getRun": () => answer() });
  const onBack = vi.fn();
  render(<RunDetail runId="r1" client={scripted.client} onBack={onBack} {...(focus ? { focus } : {})} />);
  return { ...scripted, onBack };
}

const tabNames = () => screen.getAllByRole("tab").map((tab) => tab.textContent);
const activeTab = () => screen.getAllByRole("tab").find((tab) => tab.getAttribute("aria-selected") === "true")?.textContent;

describe("RunDetail", () => {
  it("polls every 5 s while the run is in progress, once more at once when it ends, then every 300 s", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let run = trace();
    const rt = mount(() => run);
    expect(await screen.findByText("in progress")).toBeTruthy();
    const fetches = () => rt.methods().length;
    expect(fetches()).toBe(1);
    await act(async () => void vi.advanceTimersByTime(5_000));
    expect(fetches()).toBe(2);
    run = trace({ finishedAt: now, outcome: "completed" });
    await act(async () => void vi.advanceTimersByTime(5_000));
    await waitFor(() => expect(fetches()).toBe(4));
    await act(async () => void vi.advanceTimersByTime(299_000));
    expect(fetches()).toBe(4);
    await act(async () => void vi.advanceTimersByTime(1_000));
    expect(fetches()).toBe(5);
    expect(rt.calls[0]!.params).toEqual({ runId: "r1" });
  });

  it("says a run that left the trace is gone, and keeps a shown trace under a later error", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let answer: () => TraceRun | null = () => trace();
    mount(() => answer());
    expect(await screen.findByText("Sources")).toBeTruthy();
    answer = () => {
      throw new Error("sidecar connection closed");
    };
    await act(async () => void vi.advanceTimersByTime(5_000));
    expect(await screen.findByText("sidecar connection closed")).toBeTruthy();
    expect(screen.getByText("in progress")).toBeTruthy();
    answer = () => null;
    await act(async () => void vi.advanceTimersByTime(5_000));
    expect(await screen.findByText("This run is no longer in the trace (retention window passed).")).toBeTruthy();
  });

  it("opens a run without a time line on Sources, counted 0", async () => {
    mount(() => trace({ finishedAt: now }));
    expect(await screen.findByText("No external sources were consulted on this run.")).toBeTruthy();
    expect(tabNames()).toEqual(["Sources0"]);
  });

  it("opens a receipt's trace on its order events, and falls back to the time line when it has none", async () => {
    mount(() => twoMarkets, { clientOrderId: "o1", marketId: "m1", label: "Question of m1?" });
    await waitFor(() => expect(activeTab()).toBe("Order events1"));
    expect(tabNames()).toEqual(["Timeline1", "Sources0", "Judgments1", "Approvals1", "Order events1"]);
    expect(screen.getByText(/Showing this run's work on/).textContent).toBe(
      "Showing this run's work on Question of m1?. Timeline, Sources and Approvals are the whole run.",
    );
  });

  it.each([
    [{ clientOrderId: "o9" }, "Timeline1"],
    [{ marketId: "m9" }, "Timeline1"],
  ])("falls back for a focus %j that matches nothing", async (focus, shown) => {
    mount(() => twoMarkets, focus);
    await waitFor(() => expect(activeTab()).toBe(shown));
    expect(screen.getByText(/one order|m9/)).toBeTruthy();
  });

  it("narrows a judgment's trace to its market, widens to the whole run and back", async () => {
    const user = userEvent.setup();
    mount(() => twoMarkets, { marketId: "m2" });
    await waitFor(() => expect(activeTab()).toBe("Judgments1"));
    expect(screen.queryByText("Question of m1?")).toBeNull();
    await user.click(screen.getByRole("button", { name: "Show the whole run" }));
    expect(screen.getByText("Showing every market in this run.")).toBeTruthy();
    expect(activeTab()).toBe("Judgments2");
    expect(tabNames()).toContain("Order events2");
    await user.click(screen.getByRole("tab", { name: /Order events/ }));
    expect(screen.getByText("no receipt kept")).toBeTruthy();
    expect(screen.getByText("placed")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Back to m2" }));
    await waitFor(() => expect(activeTab()).toBe("Timeline1"));
    expect(tabNames()).toEqual(["Timeline1", "Sources0", "Judgments1", "Approvals1"]);
  });

  it("shows tool calls with their state, duration and raw data, and Back calls back", async () => {
    const user = userEvent.setup();
    const rt = mount(() =>
      trace({
        toolCalls: [
          { seq: 1, tool: "custom.tool", input: { q: 1 }, startedAt: now - 2_000, endedAt: now - 1_001 },
          { seq: 2, tool: "other.tool", ok: false, error: "boom", startedAt: now - 1_000, endedAt: now },
          { seq: 3, tool: "late.tool", startedAt: now - 500 },
        ],
      }),
    );
    expect(await screen.findByText("999ms")).toBeTruthy();
    expect(screen.getByText("1.0s")).toBeTruthy();
    expect(screen.getAllByText("pending")).toHaveLength(2);
    expect(screen.getByText("boom")).toBeTruthy();
    expect([...document.querySelectorAll("pre")].map((pre) => pre.textContent)).toEqual(['{\n  "q": 1\n}']);
    await user.click(screen.getByRole("button", { name: "◂ Back" }));
    expect(rt.onBack).toHaveBeenCalled();
  });
});
