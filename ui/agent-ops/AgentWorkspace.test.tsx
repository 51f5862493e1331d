import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { agentListRuntime, agentRecord, type ScriptHandler } from "../agent-config/testing";
import { emptyTrace } from "../runtime-client/mock/workspaceTraceFixtures";
import type { AgentConfig, AutonomyStatus, FlattenResult, Position } from "../runtime-client/types";
import type { AutonomyControl } from "../kit/hooks/useAutonomyControl";
import { unlimitedUsd } from "../kit/format";
import { pollingCache } from "../kit/usePolling";
import { AgentWorkspace } from "./AgentWorkspace";

const position = (over: Partial<Position> = {}) =>
  ({ marketId: "m", tokenId: "t", outcome: "Yes", sharesHeld: 10, avgEntryPriceUsd: 0.4, currentPriceUsd: 0.5, currentValueUsd: 5, unrealizedPnlUsd: 1, ...over }) as Position;
const clean: FlattenResult = { agentId: "a1", disarmed: true, killed: true, closed: [], failed: [], redeemed: [], skippedRedeemable: [] };

function mount(agents: AgentConfig[], extra: Record<string, ScriptHandler> = {}, autonomyStatus: AutonomyStatus | null = null) {
  const runtime = agentListRuntime(agents, {
    "agent.status": () => [{ agentId: "a1", status: "idle", lastRunAt: null, lastError: null }],
    "positions.list": () => [],
    "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: true }),
    "agent.start": () => ({}),
    ...extra,
  });
  const autonomy: AutonomyControl = {
    status: autonomyStatus ?? { agents: [{ agentId: "a1", stopped: false }] } as AutonomyStatus,
    stop: vi.fn(async () => undefined),
    resume: vi.fn(async () => undefined),
  };
  const onRequestUnlock = vi.fn();
  const view = render(
    <AgentWorkspace agentId="a1" client={runtime.client} openTab={() => undefined} autonomy={autonomy} onRequestUnlock={onRequestUnlock} />,
  );
  return { ...runtime, autonomy, onRequestUnlock, view };
}

afterEach(() => {
  pollingCache.clear();
  vi.useRealTimers();
});

const venueButtons = () => within(screen.getByRole("group", { name: "Trading venue" })).getAllByRole("button").map((b) => b.textContent);

describe("AgentWorkspace", () => {
  it("shows a hidden agent's route as gone", async () => {
    mount([agentRecord("a1", { hidden: true }), agentRecord("a2")]);
    expect(await screen.findByText("Agent a1 no longer exists. Close this tab.")).toBeTruthy();
    expect(screen.queryByRole("tablist")).toBeNull();
  });

  it.each([
    ["paper", ["PAPER", "PREDICT.FUN"]],
    ["predictfun", ["PAPER", "PREDICT.FUN"]],
    ["polymarket", ["PAPER", "POLYMARKET", "PREDICT.FUN"]],
  ] as const)("offers a %s agent the venues %j", async (venue, expected) => {
    mount([agentRecord("a1", { venue })]);
    await screen.findByRole("group", { name: "Trading venue" });
    expect(venueButtons()).toEqual(expected);
  });

  it("writes the whole list on a mode change, says what it means, and drops the notice after 9 s", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const other = agentRecord("a2", { hidden: true });
    const rt = mount([agentRecord("a1", { approvalMode: "manual", autonomy: { ...agentRecord("x").autonomy, intervalMs: 600_000 } }), other]);
    await user.click(await screen.findByRole("button", { name: "Copilot" }));
    expect(rt.methods()).not.toContain("config.setAgents");
    await user.click(screen.getByRole("button", { name: "Auto" }));
    const notice = await screen.findByText(/Auto — from now on/);
    expect(notice.textContent).toContain("about every 10 min.");
    expect(rt.agents().map((a) => [a.agentId, a.approvalMode, a.hidden])).toEqual([["a1", "auto", undefined], ["a2", "auto", true]]);
    await act(async () => void vi.advanceTimersByTime(9_001));
    expect(screen.queryByText(/Auto — from now on/)).toBeNull();
  });

  it("resumes a stopped agent on Run but queues nothing while the wallet is locked", async () => {
    const user = userEvent.setup();
    const rt = mount([agentRecord("a1")], { "wallet.status": () => ({ hasWallet: true, unlocked: false, backedUp: true }) }, {
      agents: [{ agentId: "a1", stopped: true, stateUnreadable: "corrupt" }],
    } as AutonomyStatus);
    expect(await screen.findByText("state file corrupt")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Run" }));
    await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Run" }));
    await waitFor(() => expect(rt.onRequestUnlock).toHaveBeenCalled());
    expect(rt.autonomy.resume).toHaveBeenCalledWith("a1");
    expect(rt.methods()).not.toContain("agent.start");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("keeps a refused paper switch inside its dialog, and Cancel clears it", async () => {
    const user = userEvent.setup();
    mount([agentRecord("a1", { venue: "polymarket" })], {
      "agents.setVenue": () => {
        throw new Error("open positions on polymarket");
      },
    });
    await user.click(await screen.findByRole("button", { name: "PAPER" }));
    const dialog = await screen.findByRole("dialog");
    await user.click(within(dialog).getByRole("button", { name: "Switch to Paper" }));
    expect(await within(dialog).findByText("open positions on polymarket")).toBeTruthy();
    await user.click(within(dialog).getByRole("button", { name: /cancel/i }));
    await user.click(screen.getByRole("button", { name: "PAPER" }));
    expect(within(await screen.findByRole("dialog")).queryByText("open positions on polymarket")).toBeNull();
  });

  it("sells all with settled positions only, shows a failure in the dialog, then the result note", async () => {
    const user = userEvent.setup();
    let fail = true;
    mount([agentRecord("a1")], {
      "positions.list": () => [position({ redeemable: true })],
      "positions.flatten": () => {
        if (fail) throw new Error("venue down");
        return clean;
      },
    });
    await user.click(await screen.findByRole("button", { name: "Sell all & stop" }));
    const dialog = await screen.findByRole("dialog");
    expect(dialog.textContent).toContain("Selling 0 positions — about $0 at current prices");
    expect(dialog.textContent).toContain(" 1 settled position will not be sold");
    await user.click(within(dialog).getByRole("button", { name: "Sell all positions" }));
    expect(await within(dialog).findByText("could not flatten a1: venue down")).toBeTruthy();
    fail = false;
    await user.click(within(dialog).getByRole("button", { name: "Sell all positions" }));
    expect(await screen.findByText(/Flatten complete/)).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("AgentWorkspace go-live, stop and run", () => {
  const paperAgent = () =>
    agentRecord("a1", { approvalMode: "auto", disableAdvocate: true, exit: { maxAutoLossUsd: unlimitedUsd }, strategy: { skill: "s", params: { discoveryDomains: ["x"], edge: 2 } } });
  const liveReads: Record<string, ScriptHandler> = {
    "agent.results": () => [{ runId: "r", isError: false }],
    "predictfun.account": () => ({ grossUsd: 20 }),
    "config.getPredictfun": () => ({ hasApiKey: true }),
    "predictfun.approvals": () => ({ steps: [{ satisfied: true }] }),
    "skills.strategyFacts": () => ({ params: { discoveryDomains: {} } }),
    "config.agentTemplate": () => agentRecord("a1", { exit: { maxAutoLossUsd: 40 } }),
    "agents.setVenue": () => ({ warnings: ["the first warning", "a second one"] }),
  };

  async function openAndConfirmLive(user: ReturnType<typeof userEvent.setup>, beforeConfirm: () => void = () => undefined) {
    await user.click(await screen.findByRole("button", { name: "PREDICT.FUN" }));
    const dialog = await screen.findByRole("dialog");
    await user.click(within(dialog).getByRole("checkbox", { name: /I confirm the limits/ }));
    const overrides = within(dialog).queryByRole("checkbox", { name: /strategy override/ });
    if (overrides) await user.click(overrides);
    await user.type(within(dialog).getByPlaceholderText("a1"), "a1");
    beforeConfirm();
    await user.click(within(dialog).getByRole("button", { name: "Switch to live" }));
    await user.click(within(dialog).getByRole("button", { name: "Yes — trade real funds" }));
    return dialog;
  }

  it("re-checks, writes the live record, then switches the venue and says so with the first warning", async () => {
    const user = userEvent.setup();
    const rt = mount([paperAgent(), agentRecord("a2")], liveReads);
    await openAndConfirmLive(user, () => rt.calls.splice(0));
    expect(
      await screen.findByText(/predict\.fun — this agent now places orders with real funds\. Run mode is back to Copilot\. the first warning$/),
    ).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
    // The agents poll reads the list too; the re-check is the read right before the template.
    const steps = rt.methods().filter((m) => !["agent.status", "positions.list"].includes(m));
    const template = steps.indexOf("config.agentTemplate");
    expect(steps[template - 1]).toBe("config.getAgents");
    expect(steps.slice(template).filter((m) => m !== "config.getAgents").slice(0, 4)).toEqual([
      "config.agentTemplate",
      "skills.strategyFacts",
      "config.setAgents",
      "agents.setVenue",
    ]);
    const written = rt.calls.find((c) => c.method === "config.setAgents")!.params.agents as AgentConfig[];
    expect(written.map((a) => a.agentId)).toEqual(["a1", "a2"]);
    const live = written[0]!;
    expect(live.approvalMode).toBe("manual");
    expect(live.exit?.maxAutoLossUsd).toBe(40);
    expect(live).not.toHaveProperty("disableAdvocate");
    expect(live.strategy).toEqual({ skill: "s", params: { discoveryDomains: ["x"] } });
    expect(live.venue).toBe("paper");
    expect(rt.calls.find((c) => c.method === "agents.setVenue")!.params).toEqual({ agentId: "a1", venue: "predictfun" });
  });

  it("refuses in the dialog, writing nothing, when the limits changed while it was open", async () => {
    const user = userEvent.setup();
    const rt = mount([paperAgent()], liveReads);
    const dialog = await openAndConfirmLive(user, () =>
      rt.setAgents([{ ...paperAgent(), autoLimits: { maxOrderUsd: 500, maxTotalExposureUsd: 50, maxDailyOrders: 5 } }]),
    );
    expect(await within(dialog).findByText(/limits changed while the checklist was open/)).toBeTruthy();
    expect(rt.methods()).not.toContain("config.setAgents");
    expect(rt.methods()).not.toContain("agents.setVenue");
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("keeps the dialog open with the message when the venue switch fails after the record was written", async () => {
    const user = userEvent.setup();
    const rt = mount([paperAgent()], { ...liveReads, "agents.setVenue": () => Promise.reject(new Error("venue refused")) });
    const dialog = await openAndConfirmLive(user);
    expect(await within(dialog).findByText("venue refused")).toBeTruthy();
    expect(rt.agents()[0]).toMatchObject({ venue: "paper", approvalMode: "manual" });
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each([
    ["stop", "stopFailed", "could not stop a1: pipe closed — the kill switch is NOT engaged, and this agent can still place orders."],
    ["run", "startFailed", "a1 is switched on — its kill switch IS cleared — but no run was queued: pipe closed"],
    ["open go-live", "goLiveOpenFailed", "could not open the go-live checklist for a1: pipe closed"],
    ["mode", "modeSwitchFailed", "could not switch to Copilot: pipe closed"],
  ])("on a failed %s shows the %s line word for word", async (action, _kind, text) => {
    const user = userEvent.setup();
    const fail = () => Promise.reject(new Error("pipe closed"));
    const stopped = action === "run";
    const rt = mount(
      [agentRecord("a1")],
      {
        ...(action === "run" ? { "agent.start": fail } : {}),
        ...(action === "open go-live" ? { "wallet.status": fail } : {}),
        ...(action === "mode" ? { "config.setAgents": fail } : {}),
      },
      { agents: [{ agentId: "a1", stopped }] } as AutonomyStatus,
    );
    if (action === "stop") vi.mocked(rt.autonomy.stop).mockRejectedValueOnce(new Error("pipe closed"));
    if (action === "stop") await user.click(await screen.findByRole("button", { name: "Stop" }));
    if (action === "run") {
      await user.click(await screen.findByRole("button", { name: "Run" }));
      await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Run" }));
      await waitFor(() => expect(rt.autonomy.resume).toHaveBeenCalledWith("a1"));
    }
    if (action === "open go-live") await user.click(await screen.findByRole("button", { name: "PREDICT.FUN" }));
    if (action === "mode") await user.click(await screen.findByRole("button", { name: "Copilot" }));
    const line = await screen.findByText(text);
    expect(line.tagName).toBe("P");
    expect(line.className).toContain("text-danger");
  });
});

describe("AgentWorkspace run detail", () => {
  it("opens a trace from the Activity tab at the top, and Back returns to the same tab and scroll offset", async () => {
    const user = userEvent.setup();
    const receipt = { clientOrderId: "o1", at: 1, state: "blocked", side: "BUY", outcome: "Yes", sizeUsd: 5, priceUsd: 0.5, marketId: "m1", runId: "r1" };
    const rt = agentListRuntime([agentRecord("a1")], {
      "agent.status": () => [],
      "positions.list": () => [],
      "judgments.list": () => [],
      "agent.results": () => [],
      "orders.list": () => [receipt],
      "venue.activity": () => [],
      "trace.getRun": () => ({ runId: "r1", startedAt: 1, finishedAt: 2, outcome: "completed", ...emptyTrace() }),
    });
    const autonomy: AutonomyControl = { status: { agents: [] } as unknown as AutonomyStatus, stop: vi.fn(), resume: vi.fn() };
    render(
      <main>
        <AgentWorkspace agentId="a1" client={rt.client} openTab={() => undefined} autonomy={autonomy} onRequestUnlock={() => undefined} />
      </main>,
    );
    const main = document.querySelector("main")!;
    await user.click(await screen.findByRole("tab", { name: "Activity" }));
    main.scrollTop = 420;
    await user.click(await screen.findByRole("button", { name: /trace/i }));
    expect(await screen.findByText("Showing this run's work on", { exact: false })).toBeTruthy();
    expect(main.scrollTop).toBe(0);
    expect(screen.getByRole("tab", { name: "Activity" }).closest(".hidden")).not.toBeNull();
    await user.click(screen.getByRole("button", { name: "◂ Back" }));
    await waitFor(() => expect(main.scrollTop).toBe(420));
    expect(screen.getByRole("tab", { name: "Activity" }).getAttribute("aria-selected")).toBe("true");
    expect(screen.queryByText("Showing this run's work on", { exact: false })).toBeNull();
  });
});
