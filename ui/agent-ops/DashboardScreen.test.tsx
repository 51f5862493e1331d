import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, Judgment, PendingApproval, Position, RunResult } from "../runtime-client/types";
import { setLocale } from "../kit/i18n";
import { readStorage, storageKeys } from "../kit/storage";
import { DashboardScreen } from "./DashboardScreen";
import { activityFeed, pnlTileFigures } from "./dashboardData";

const agent = (agentId: string, over: Partial<AgentConfig> = {}) => ({ agentId, name: agentId.toUpperCase(), venue: "paper", enabled: true, walletIndex: 0, ...over }) as AgentConfig;
const position = (unrealizedPnlUsd: number, sharesHeld = 0, avgEntryPriceUsd = 0) => ({ unrealizedPnlUsd, sharesHeld, avgEntryPriceUsd }) as Position;
const approval: PendingApproval = { id: "ap1", agentId: "a", severity: "info", title: "Approve order.place", description: "", allowedDecisions: [] };

type Script = {
  agents: AgentConfig[];
  approvals: PendingApproval[];
  results: RunResult[];
  judgments: Judgment[];
  positions: Position[] | Error;
  redeemable: { totalUsd: number } | Error;
  failApprovals?: Error;
  resolve?: Error | { ok: false; error: string };
};

function scripted(script: Script) {
  const answer = <T,>(value: T | Error) => vi.fn(async () => {
    if (value instanceof Error) throw value;
    return value;
  });
  const client = {
    getAgents: vi.fn(async () => script.agents),
    pendingApprovals: vi.fn(async () => {
      if (script.failApprovals) throw script.failApprovals;
      return script.approvals;
    }),
    agentResults: vi.fn(async () => script.results),
    listJudgments: vi.fn(async () => script.judgments),
    walletStatus: vi.fn(async () => ({ hasWallet: true, unlocked: true, backedUp: true })),
    authList: vi.fn(async () => [{ credId: "c" }]),
    listPositions: vi.fn(async () => {
      if (script.positions instanceof Error) throw script.positions;
      return script.positions;
    }),
    polymarketRedeemableSummary: answer(script.redeemable),
    resolveApproval: vi.fn(async () => {
      if (script.resolve instanceof Error) throw script.resolve;
      return script.resolve ?? { ok: true };
    }),
    pnlSeries: vi.fn(async () => ({ points: [], bucketMs: 900_000, firstSampleAt: null, sharedWith: [], uncoveredWallets: [], partialBuckets: 0 })),
  };
  return { client, sidecar: client as unknown as SidecarClient };
}

const baseScript = (over: Partial<Script> = {}): Script => ({
  agents: [agent("a"), agent("b", { venue: "polymarket" })],
  approvals: [],
  results: [],
  judgments: [],
  positions: [],
  redeemable: { totalUsd: 12.5 },
  ...over,
});

const autonomy = (stopped: string[] = []) => ({
  status: { globalStopped: false, controllerStopped: false, agents: stopped.map((agentId) => ({ agentId, stopped: true })) },
  stop: async () => undefined,
  resume: async () => undefined,
});

function tile(label: string) {
  const tiles = screen.getAllByText(label).map((el) => el.closest("div.rounded-\\[12px\\]")).filter(Boolean);
  return tiles[0] as HTMLElement;
}

beforeEach(() => {
  setLocale("en");
  localStorage.clear();
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
});
afterEach(() => vi.useRealTimers());

describe("dashboard figures", () => {
  it("sums P&L in whole micro-dollars, so break-even is +$0 and not a negative zero", () => {
    expect(0.3 - 0.1 - 0.2).toBeLessThan(0);
    expect(pnlTileFigures([position(0.3), position(-0.1), position(-0.2)])).toEqual({ unrealizedUsd: 0 });
    expect(pnlTileFigures([position(2, 10, 0.4)])).toEqual({ unrealizedUsd: 2, roi: 0.5 });
  });

  it("puts an undated run at the current time and keeps runs before judgments at equal times", () => {
    const run = (runId: string, at?: number) => ({ runId, agentId: "a", text: "", isError: false, silent: false, ...(at ? { at } : {}) });
    const judged = { marketId: "m", verdict: "pass", priceAtJudgment: 0.5, judgedAt: 50 } as Judgment;
    const feed = activityFeed([run("old", 10), run("tie", 50), run("undated")], [judged], 100);
    expect(feed.map((e) => (e.kind === "run" ? e.run.runId : "judgment"))).toEqual(["undated", "tie", "judgment", "old"]);
  });
});

describe("DashboardScreen", () => {
  it("treats all-hidden agents as none: subtitle, start card with topics next, the Agents empty state", async () => {
    const { sidecar } = scripted(baseScript({ agents: [agent("h", { hidden: true })] }));
    render(<DashboardScreen client={sidecar} autonomy={autonomy()} openTab={vi.fn()} />);
    expect(await screen.findByText(/No agents yet/)).toBeInTheDocument();
    expect(screen.getByText("Three steps and your first agent is running in minutes.")).toBeInTheDocument();
    expect(screen.getByText("Pick topics and start").closest("li")).toHaveAttribute("data-state", "next");
    expect(screen.queryByText("Recent activity")).not.toBeInTheDocument();
  });

  it("counts active agents, hides runs of hidden agents and fills the tiles", async () => {
    const results = [
      { runId: "r-hidden", agentId: "h", text: "hidden run", isError: false, silent: false, at: Date.now() },
      { runId: "r1", agentId: "a", text: "visible run", isError: false, silent: false, at: Date.now() - 1000 },
    ];
    const { sidecar } = scripted(baseScript({ agents: [agent("a"), agent("b"), agent("h", { hidden: true })], results, positions: [position(0.3), position(-0.1), position(-0.2)] }));
    render(<DashboardScreen client={sidecar} autonomy={autonomy(["b"])} openTab={vi.fn()} />);
    expect(await screen.findByText("visible run")).toBeInTheDocument();
    expect(screen.queryByText("hidden run")).not.toBeInTheDocument();
    expect(screen.getByText("A", { selector: "div.font-mono" })).toBeInTheDocument();
    expect(within(tile("Agents active")).getByText("1")).toBeInTheDocument();
    expect(within(tile("Agents active")).getByText("of 2 declared")).toBeInTheDocument();
    await waitFor(() => expect(within(tile("Profit/loss")).getByText("+$0")).toHaveClass("text-ok"));
    expect(within(tile("Profit/loss")).getByText("on positions still held")).toBeInTheDocument();
    expect(within(tile("Redeemable")).getByText("~$12.5")).toBeInTheDocument();
    expect(within(tile("Pending approvals")).getByText("0")).not.toHaveClass("text-warn");
    expect(screen.getByRole("tab", { name: "Pending approvals" })).toBeInTheDocument();
  });

  it("fails the whole batch on one failing call but keeps the last good batch; a failing summary alone is silent", async () => {
    const script = baseScript({ redeemable: new Error("relayer down") });
    const { sidecar } = scripted(script);
    render(<DashboardScreen client={sidecar} autonomy={autonomy()} openTab={vi.fn()} />);
    expect(await screen.findByText("Recent activity")).toBeInTheDocument();
    await waitFor(() => expect(within(tile("Redeemable")).getByText("—")).toBeInTheDocument());
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();

    script.failApprovals = new Error("approvals unavailable");
    await act(async () => vi.advanceTimersByTime(2_000));
    expect(await screen.findByRole("alert")).toHaveTextContent("approvals unavailable");
    expect(screen.getByText("Recent activity")).toBeInTheDocument();
  });

  it("shows the holdings error and dashes when positions fail before any answer", async () => {
    const { sidecar } = scripted(baseScript({ positions: new Error("positions unreadable") }));
    render(<DashboardScreen client={sidecar} autonomy={autonomy()} openTab={vi.fn()} />);
    expect(await screen.findByRole("alert")).toHaveTextContent("positions unreadable");
    expect(within(tile("Profit/loss")).getByText("—")).toBeInTheDocument();
  });

  it("decides in place: resolves as the GUI, stores the hint once, refetches only after success", async () => {
    const script = baseScript({ approvals: [approval] });
    const { client, sidecar } = scripted(script);
    render(<DashboardScreen client={sidecar} autonomy={autonomy()} openTab={vi.fn()} />);
    await userEvent.click(await screen.findByRole("tab", { name: /Pending approvals/ }));
    expect(screen.getByText(/wants to place/)).toBeInTheDocument();

    script.resolve = new Error("approval expired");
    const fetchesBefore = client.pendingApprovals.mock.calls.length;
    await userEvent.click(screen.getByRole("button", { name: "Reject" }));
    expect(client.resolveApproval).toHaveBeenLastCalledWith("ap1", "deny", "user:gui");
    expect(readStorage(storageKeys.approvalHintSeen)).toBeNull();
    expect(client.pendingApprovals.mock.calls.length).toBe(fetchesBefore);

    script.resolve = undefined;
    script.approvals = [];
    await userEvent.click(screen.getByRole("button", { name: "Approve" }));
    expect(client.resolveApproval).toHaveBeenLastCalledWith("ap1", "allow-once", "user:gui");
    expect(readStorage(storageKeys.approvalHintSeen)).toBe("1");
    await waitFor(() => expect(client.pendingApprovals.mock.calls.length).toBe(fetchesBefore + 1));
    expect(await screen.findByText(/Nothing waiting/)).toBeInTheDocument();
  });

  it("takes a refused decision as a failure: no feedback, buttons usable, hint not stored, no refetch", async () => {
    const script = baseScript({ approvals: [approval], resolve: { ok: false, error: "approval not pending" } });
    const { client, sidecar } = scripted(script);
    render(<DashboardScreen client={sidecar} autonomy={autonomy()} openTab={vi.fn()} />);
    await userEvent.click(await screen.findByRole("tab", { name: /Pending approvals/ }));
    const fetchesBefore = client.pendingApprovals.mock.calls.length;
    await userEvent.click(screen.getByRole("button", { name: "Approve" }));
    expect(client.resolveApproval).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(screen.getByRole("button", { name: "Approve" })).toBeEnabled());
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
    expect(readStorage(storageKeys.approvalHintSeen)).toBeNull();
    expect(screen.getByText(/wants to place/)).toBeInTheDocument();
    expect(client.pendingApprovals.mock.calls.length).toBe(fetchesBefore);
  });

  it("starts without the tip when the hint was already seen", async () => {
    localStorage.setItem(storageKeys.approvalHintSeen, "1");
    const { sidecar } = scripted(baseScript({ approvals: [approval] }));
    render(<DashboardScreen client={sidecar} autonomy={autonomy()} openTab={vi.fn()} />);
    await userEvent.click(await screen.findByRole("tab", { name: /Pending approvals/ }));
    expect(screen.getByText("Place an order")).toBeInTheDocument();
    expect(screen.queryByText(/wants to place/)).not.toBeInTheDocument();
  });
});
