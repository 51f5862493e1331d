import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeHostBridge, type FakeHostBridge } from "../runtime-client/testing/fakeHostBridge";
import type { AgentConfig } from "../runtime-client/types";
import { mockAgentTemplate } from "../runtime-client/mock/agents";
import { NewAgentWizard } from "./NewAgentWizard";
import { agentListRuntime, agentRecord } from "./testing";

function wizardRuntime(list: AgentConfig[], extra: Record<string, (p: any) => unknown> = {}) {
  return agentListRuntime(list, {
    "auth.list": () => [{ credId: "openai:key", providerId: "openai", label: "OpenAI", active: true }],
    "skills.list": () => ({ skills: [] }),
    "config.getSources": () => ({ sources: [] }),
    "config.getWalletAssignments": () => [],
    "wallet.status": () => Promise.reject(new Error("locked out")),
    "config.agentTemplate": (p) => mockAgentTemplate(p.agentId, p.walletIndex, p.venue),
    "config.getPaper": () => ({ baseUrl: "https://paper" }),
    "paper.register": () => null,
    "topics.domains": () => [],
    "auth.models": () => ({ ok: true, models: [{ id: "gpt" }] }),
    ...extra,
  });
}

let host: FakeHostBridge | undefined;
afterEach(() => {
  host?.remove();
  host = undefined;
});

const createButton = () => screen.findByRole("button", { name: "Create agent" });

describe("NewAgentWizard", () => {
  it("refuses a pinned wallet that a hidden agent declares, and shows nothing else", async () => {
    const runtime = wizardRuntime([agentRecord("agent-7", { walletIndex: 2, hidden: true })]);
    render(<NewAgentWizard client={runtime.client} openTab={vi.fn()} closeTab={vi.fn()} pinnedWalletIndex={2} />);
    expect(await screen.findByText(/^Wallet 2 is already declared by agent agent-7/)).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Create agent" })).toBeNull();
    expect(runtime.methods()).not.toContain("config.agentTemplate");
  });

  it("creates on a free pinned wallet with the slot's id, trims a blank name away and opens the workspace", async () => {
    const openTab = vi.fn();
    const runtime = wizardRuntime([agentRecord("agent-1", { walletIndex: 0 })]);
    render(<NewAgentWizard client={runtime.client} openTab={openTab} closeTab={vi.fn()} pinnedWalletIndex={2} />);
    expect(await screen.findByText(/created on wallet 2, the wallet you picked/)).toBeInTheDocument();
    fireEvent.change(screen.getByRole("textbox", { name: "Agent name" }), { target: { value: "   " } });
    fireEvent.click(await createButton());
    await waitFor(() => expect(openTab).toHaveBeenCalledWith("agent:agent-2"));
    const created = runtime.agents()[1]!;
    expect(created).toMatchObject({ agentId: "agent-2", walletIndex: 2, venue: "paper", llm: { credId: "openai:key", model: "" } });
    expect(created).not.toHaveProperty("name");
  });

  it("keeps a custom-mode change when switching back, and stays with the error after a failed restart", async () => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => Promise.reject("no child"));
    const openTab = vi.fn();
    const runtime = wizardRuntime([], { "auth.list": () => [] });
    render(<NewAgentWizard client={runtime.client} openTab={openTab} closeTab={vi.fn()} />);
    fireEvent.click(await screen.findByRole("button", { name: "Custom config ▸" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Interval (minutes)" }), { target: { value: "30" } });
    fireEvent.click(screen.getByRole("button", { name: "◂ Back to recommended setup" }));
    expect(screen.getByRole("textbox", { name: "Agent name" })).toHaveValue("Agent 1");
    fireEvent.click(await createButton());
    expect(await screen.findByText(/the change was saved but is not active yet \(no child\)/)).toBeInTheDocument();
    expect(openTab).not.toHaveBeenCalled();
    expect(runtime.methods()).not.toContain("paper.register");
    expect(runtime.agents()[0]).toMatchObject({ agentId: "agent-1", name: "Agent 1", autonomy: { intervalMs: 1_800_000 } });
    expect(runtime.agents()[0]).not.toHaveProperty("llm");
    // A second press meets the agent it already made.
    fireEvent.click(await createButton());
    expect(await screen.findByText("duplicate agentId: agent-1")).toBeInTheDocument();
  });

  it("shows the no-strategy text for an old template", async () => {
    const runtime = wizardRuntime([], {
      "config.agentTemplate": (p) => {
        const { strategy: _none, ...old } = mockAgentTemplate(p.agentId, p.walletIndex, p.venue);
        return old;
      },
    });
    render(<NewAgentWizard client={runtime.client} openTab={vi.fn()} closeTab={vi.fn()} />);
    expect(await screen.findByText("agent template has no strategy binding — the sidecar predates config v5")).toBeInTheDocument();
    expect(screen.getByText("Loading…")).toBeInTheDocument();
  });
});
