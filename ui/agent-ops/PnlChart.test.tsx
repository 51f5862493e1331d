import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { PnlSeries } from "../runtime-client/types";
import { translate, setLocale } from "../kit/i18n";
import { PnlChart } from "./PnlChart";
import { axisExtent, axisTicks, changeOver, crossesZero, metricById, scopeHint, splitRuns, type PnlSample } from "./pnlModel";

beforeEach(() => setLocale("en"));

const minute = 60_000;
const sample = (t: number, cashFlowUsd: number, openValueUsd: number, openCostUsd: number): PnlSample => ({ t, cashFlowUsd, openValueUsd, openCostUsd });
const series = (points: PnlSample[], over: Partial<PnlSeries> = {}): PnlSeries => ({
  points,
  bucketMs: 15 * minute,
  firstSampleAt: null,
  sharedWith: [],
  uncoveredWallets: [],
  partialBuckets: 0,
  ...over,
});

describe("pnl model", () => {
  it.each([
    ["a 40-minute hole", 40, 2, 1],
    ["exactly 2.5 buckets", 37.5, 1, 0],
  ])("splits at %s", (_, hole, runs, gaps) => {
    const points = [0, 15, 30, 30 + hole, 45 + hole].map((m) => sample(m * minute, 0, 1, 1));
    const split = splitRuns(points, 15 * minute);
    expect(split.runs).toHaveLength(runs);
    expect(split.gaps).toHaveLength(gaps);
  });

  it("adds dollars exactly, so break-even is zero and not -$0", () => {
    const points = [sample(0, -0.3, 0.1, 0.3), sample(1, -0.1, 0.1, 0.1)];
    expect(metricById("total").value(points[0]!)).toBe(-0.2);
    expect(changeOver([sample(0, 0.1, 0.2, 0), sample(1, 0.3, 0, 0)], metricById("total"))).toEqual({ abs: 0, pct: 0 });
    expect(changeOver(points, metricById("total"))).toEqual({ abs: 0.2, pct: 100 });
  });

  it("has no ROI without a cost basis, and no change when an end has none", () => {
    const roi = metricById("openRoi");
    expect(roi.value(sample(0, 0, 5, 0))).toBeUndefined();
    expect(roi.value(sample(0, 0, 6, 4))).toBe(0.5);
    expect(changeOver([sample(0, 0, 5, 0), sample(1, 0, 6, 4)], roi)).toBeUndefined();
    expect(changeOver([sample(0, 0, 1, 1)], metricById("total"))).toBeUndefined();
  });

  it("starts the axis at the first sample inside the window and says since when", () => {
    const now = Date.UTC(2026, 11, 16, 12);
    const firstSampleAt = now - 2 * 86_400_000;
    const week = 7 * 86_400_000;
    expect(axisExtent(now, week, firstSampleAt)).toEqual([firstSampleAt, now]);
    expect(axisExtent(now, 86_400_000, firstSampleAt)).toEqual([now - 86_400_000, now]);
    expect(axisTicks([0, 10])).toEqual([0, 3, 7, 10]);
    expect(scopeHint(translate, series([], { firstSampleAt, sharedWith: ["Scout", "Macro"] }), true, now, week)).toBe(
      "This agent's wallet. This wallet is shared with Scout, Macro. Recording started 2 days ago, so the line is shorter than the window. Positions already closed count too.",
    );
  });

  it("crosses zero only with values on both sides", () => {
    expect(crossesZero([1, 0, undefined])).toBe(false);
    expect(crossesZero([1, -1])).toBe(true);
  });
});

function clientWith(answer: (params: { sinceMs: number; bucketMs: number; agentId?: string }) => Promise<PnlSeries>) {
  const pnlSeries = vi.fn(answer);
  return { client: { pnlSeries } as unknown as SidecarClient, pnlSeries };
}

const line = (n: number, over: Partial<PnlSeries> = {}) =>
  series(Array.from({ length: n }, (_, i) => sample(Date.now() - (n - i) * 15 * minute, i, 10, 10)), over);

describe("PnlChart", () => {
  it("is absent for a fresh agent with fewer than 2 samples", async () => {
    const { client, pnlSeries } = clientWith(async () => line(1));
    const { container } = render(<PnlChart client={client} agentId="a1" />);
    await waitFor(() => expect(pnlSeries).toHaveBeenCalled());
    expect(pnlSeries.mock.calls[0]![0]).toMatchObject({ agentId: "a1", bucketMs: 15 * minute });
    await Promise.resolve();
    expect(container).toBeEmptyDOMElement();
  });

  it("stays once seen: a later answer of one sample shows the default placeholder", async () => {
    let answer = line(5);
    const { client, pnlSeries } = clientWith(async () => answer);
    render(<PnlChart client={client} />);
    expect(pnlSeries.mock.calls[0]![0]).not.toHaveProperty("agentId");
    expect(await screen.findByText("+$14")).toHaveClass("text-ok");
    expect(screen.getByTestId("pnl-headline")).toHaveTextContent("+$14in total+$4 (+40%) over the last 24H");

    await userEvent.click(screen.getByRole("button", { name: "7D" }));
    await waitFor(() => expect(pnlSeries).toHaveBeenCalledTimes(2));
    expect(pnlSeries.mock.calls[1]![0]).toMatchObject({ bucketMs: 60 * minute });
    answer = line(1);
    await userEvent.click(screen.getByRole("button", { name: "24H" }));
    expect(await screen.findByText("No 24H line yet")).toBeInTheDocument();
    expect(screen.getByText("samples group into 15-minute intervals here")).toBeInTheDocument();
  });

  it("shows only the explanation for one agent with an uncovered wallet, and the note for all agents", async () => {
    const uncoveredWallets = [{ walletIndex: 2, venues: ["predictfun" as const], reason: "no-activity-read" }];
    const { client } = clientWith(async () => line(5, { uncoveredWallets, partialBuckets: 3 }));
    const { unmount } = render(<PnlChart client={client} agentId="pf" />);
    expect(await screen.findByText(/doesn't report the wallet's trading history/)).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "7D" })).not.toBeInTheDocument();
    expect(screen.queryByTestId("pnl-headline")).not.toBeInTheDocument();
    unmount();

    render(<PnlChart client={client} />);
    expect(await screen.findByText("excludes wallet 2 (predict.fun)")).toBeInTheDocument();
    expect(screen.getByText("3 intervals omitted — not every wallet reported")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "ROI" })).toBeInTheDocument();
  });

  it("shows the metric-empty placeholder for ROI without cost, and an error without switches before any answer", async () => {
    const { client } = clientWith(async () => series([sample(Date.now() - 2e6, 1, 0, 0), sample(Date.now() - 1e6, 2, 0, 0)]));
    const { unmount } = render(<PnlChart client={client} />);
    await userEvent.click(await screen.findByRole("button", { name: "ROI" }));
    expect(screen.getByText("No ROI line over this window")).toBeInTheDocument();
    unmount();

    const failing = clientWith(async () => {
      throw new Error("pnl store unreadable");
    });
    render(<PnlChart client={failing.client} />);
    expect(await screen.findByText("pnl store unreadable")).toBeInTheDocument();
    expect(screen.getByText("Profit/loss over time")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "24H" })).not.toBeInTheDocument();
  });

  it("draws each run, a hatched band over the hole, and the nearest sample's figures under the pointer", async () => {
    // jsdom lays nothing out: the drawing gets a width of 800 pixels.
    const box = { x: 0, y: 0, left: 0, top: 0, width: 800, height: 200, right: 800, bottom: 200, toJSON: () => ({}) } as DOMRect;
    const layout = vi.spyOn(Element.prototype, "getBoundingClientRect").mockReturnValue(box);
    try {
      const points = line(8).points.filter((_, i) => i !== 3 && i !== 4 && i !== 5);
      const { client } = clientWith(async () => series(points));
      render(<PnlChart client={client} />);
      const chart = await screen.findByTestId("pnl-chart");
      expect(chart).toHaveAttribute("data-runs", "2");
      expect(chart.querySelectorAll("path.pnl-line")).toHaveLength(2);
      expect(chart.querySelectorAll("path.pnl-bridge")).toHaveLength(1);
      expect(chart.querySelectorAll("rect.pnl-gap")).toHaveLength(1);
      expect(screen.getByTestId("pnl-head")).toBeInTheDocument();

      fireEvent.mouseMove(chart.querySelector("svg")!, { clientX: 791, clientY: 100 });
      expect(await screen.findByText("Already sold")).toBeInTheDocument();
      expect(screen.getByText("Still held")).toBeInTheDocument();
      fireEvent.mouseLeave(chart.querySelector("svg")!);
      expect(screen.queryByText("Already sold")).not.toBeInTheDocument();
    } finally {
      layout.mockRestore();
    }
  });
});
