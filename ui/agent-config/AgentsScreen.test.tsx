import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHostBridge, type FakeHostBridge } from "../runtime-client/testing/fakeHostBridge";
import type { AgentConfig } from "../runtime-client/types";
import { AgentsScreen, type AgentsScreenProps } from "./AgentsScreen";
import { agentRecord, scriptedClient } from "./testing";

let host: FakeHostBridge | undefined;
afterEach(() => {
  host?.remove();
  host = undefined;
});

function agentsClient(initial: AgentConfig[], statuses: unknown[] = []) {
  let agents = structuredClone(initial);
  return scriptedClient({
    "config.getAgents": () => agents,
    "agent.status": () => statuses,
    "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: true, tradingAddress: "0xAAAA" }),
    "config.getWalletAssignments": () => [
      { agentId: "mine", walletIndex: 3, walletId: "0xaaaa", at: 1 },
      { agentId: "theirs", walletIndex: 4, walletId: "0xbbbb", at: 1 },
    ],
    "agents.strategyStatus": (p) =>
      p.agentId === "bare" ? { bound: false } : p.agentId === "broken" ? Promise.reject(new Error("x")) : { bound: true },
    "agents.setHidden": (p) => {
      agents = agents.map((a) => (a.agentId === p.agentId ? { ...a, hidden: false } : a));
      return { agentId: p.agentId, hidden: false };
    },
    "agents.setEnabled": () => ({ warnings: [] }),
    "autonomy.resume": () => ({ ok: true }),
  });
}

function renderScreen(client: AgentsScreenProps["client"], extra: Partial<AgentsScreenProps> = {}) {
  const props: AgentsScreenProps = { client, navigate: vi.fn(), stoppedIds: new Set(), canCreateAgent: true, globalStopped: false, ...extra };
  render(<AgentsScreen {...props} />);
  return props;
}

const rowOf = async (label: string) => (await screen.findByText(label)).closest("li")!;

describe("AgentsScreen", () => {
  it("shows each agent's state, strategy health and running marker", async () => {
    const { client } = agentsClient(
      [
        agentRecord("idle-one", { enabled: false, approvalMode: "manual" }),
        agentRecord("halted", { enabled: true }),
        agentRecord("bare", { enabled: true, walletIndex: 1 }),
        agentRecord("broken", { enabled: true, walletIndex: 2 }),
      ],
      [{ agentId: "idle-one", status: "running", lastRunAt: Date.now() - 120_000, lastError: null }],
    );
    renderScreen(client, { stoppedIds: new Set(["halted"]) });
    const idle = await rowOf("idle-one");
    expect(within(idle).getByText("idle")).toBeInTheDocument();
    expect(within(idle).getByText("Running…")).toBeInTheDocument();
    expect(within(idle).getByText("Copilot (approve each order)")).toBeInTheDocument();
    expect(within(idle).getByText("ran 2m ago")).toBeInTheDocument();
    expect(within(await rowOf("halted")).getByText("stopped")).toBeInTheDocument();
    expect(within(await rowOf("bare")).getByText("will not wake")).toHaveAttribute("title", "no strategy bound");
    expect(within(await rowOf("broken")).queryByText("will not wake")).toBeNull();
    expect(screen.getByRole("button", { name: "＋ New agent" })).toBeInTheDocument();
  });

  it("with only hidden agents: the empty state, this phrase's hidden agents, and a restore whose restart fails", async () => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => Promise.reject("busy"));
    const { client } = agentsClient([agentRecord("mine", { hidden: true, walletIndex: 3 }), agentRecord("theirs", { hidden: true, walletIndex: 4 })]);
    renderScreen(client, { canCreateAgent: false });
    expect(await screen.findByText("No agents yet.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "View hidden agents" })).toBeInTheDocument();
    expect(screen.queryByText("theirs")).toBeNull();
    expect(screen.queryByRole("button", { name: "New agent" })).toBeNull();
    fireEvent.click(within(await rowOf("mine")).getByRole("button", { name: "Restore" }));
    expect(await screen.findByText(/the agent was restored but is not running yet \(busy\)/)).toBeInTheDocument();
    // The refresh that ends the restore moves it to the list.
    await waitFor(() => expect(screen.queryByText("No agents yet.")).toBeNull());
    expect(within(await rowOf("mine")).getByText("running")).toBeInTheDocument();
    expect(screen.queryByText("Hidden agents")).toBeNull();
  });
});
