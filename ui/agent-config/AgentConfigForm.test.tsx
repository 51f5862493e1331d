import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import type { AgentConfig } from "../runtime-client/types";
import { noDailyOrderLimit } from "../kit/format";
import { AgentConfigForm } from "./AgentConfigForm";
import { agentListRuntime, agentRecord } from "./testing";

const formScript = {
  "auth.list": () => [{ credId: "openai:key", providerId: "openai", label: "OpenAI", active: true }],
  "skills.list": () => ({ skills: [] }),
  "config.getSources": () => ({ sources: [] }),
  "config.agentTemplate": (p: { agentId: string }) => agentRecord(p.agentId, { venue: "polymarket", exit: { maxAutoLossUsd: 25 } }),
  "auth.models": () => ({ ok: true, models: [{ id: "gpt" }] }),
  "topics.domains": () => [],
  "markets.list": () => [],
  "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: true }),
  "polymarket.account": () => ({ pusdBalance: "40", relayerKeyPresent: true }),
  "agent.results": () => [{ isError: false }],
  "skills.strategyFacts": () => ({ params: { discoveryDomains: {}, sizeTierSmall: {} } }),
};

const opened = agentRecord("agent-1", {
  venue: "paper",
  approvalMode: "auto",
  exit: { maxAutoLossUsd: 1e10 },
  llm: { credId: "openai:key", model: "gpt" },
  strategy: { skill: "default-prediction", params: { discoveryDomains: "politics", sizeTierSmall: 4 } },
});

function renderForm(list: AgentConfig[], agent: AgentConfig = opened) {
  const runtime = agentListRuntime(list, formScript);
  render(<AgentConfigForm agent={agent} client={runtime.client} section="config" />);
  return runtime;
}

const saveButton = () => screen.getByRole("button", { name: "Save config" });
const written = (runtime: ReturnType<typeof renderForm>) => runtime.calls.filter((c) => c.method === "config.setAgents");

describe("AgentConfigForm saves", () => {
  it("writes the stored approval mode and no daily order limit, keeps another agent's change, and does it again", async () => {
    const other = agentRecord("agent-2", { walletIndex: 1 });
    const runtime = renderForm([{ ...opened, approvalMode: "manual" }, other]);
    // Another screen renames agent-2 after the form opened.
    runtime.setAgents([{ ...opened, approvalMode: "manual" }, { ...other, name: "Elsewhere" }]);
    fireEvent.click(saveButton());
    await screen.findByText(/^Saved — changes take effect/);
    fireEvent.click(saveButton());
    await waitFor(() => expect(written(runtime)).toHaveLength(2));
    for (const call of written(runtime)) {
      const [mine, theirs] = call.params.agents;
      expect(mine).toMatchObject({ approvalMode: "manual", autoLimits: { maxDailyOrders: noDailyOrderLimit } });
      expect(theirs.name).toBe("Elsewhere");
    }
  });

  it("refuses a gone agent, writing nothing", async () => {
    const gone = renderForm([]);
    fireEvent.click(saveButton());
    expect(await screen.findByText("agent agent-1 no longer exists")).toBeInTheDocument();
    expect(written(gone)).toHaveLength(0);
  });

  it("refuses a paper draft over a stored live venue and keeps the draft", async () => {
    const runtime = renderForm([{ ...opened, venue: "polymarket" }]);
    fireEvent.change(screen.getByRole("textbox", { name: /Agent name/ }), { target: { value: "Kept" } });
    fireEvent.click(saveButton());
    expect(await screen.findByText("agent-1 moved to Polymarket since this form opened — reopen it to edit.")).toBeInTheDocument();
    expect(written(runtime)).toHaveLength(0);
    expect(screen.getByRole("textbox", { name: /Agent name/ })).toHaveValue("Kept");
  });

  it("goes live through the checklist when the stored record went back to paper", async () => {
    const liveDraft = { ...opened, venue: "polymarket" as const };
    const runtime = renderForm([opened], liveDraft);
    fireEvent.click(saveButton());
    const title = await screen.findByText("Switch agent-1 to live trading");
    expect(title).toBeInTheDocument();
    expect(written(runtime)).toHaveLength(0);
    // The box names what the save will store: no daily order limit.
    fireEvent.click(screen.getByRole("checkbox", { name: "I confirm the limits: $10 per order · Unlimited per day." }));
    fireEvent.click(screen.getByRole("checkbox", { name: /resets this agent's 1 strategy override/ }));
    fireEvent.change(screen.getByPlaceholderText("agent-1"), { target: { value: "agent-1" } });
    fireEvent.click(screen.getByRole("button", { name: "Switch to live" }));
    fireEvent.click(screen.getByRole("button", { name: "Yes — trade real funds" }));
    await waitFor(() => expect(written(runtime)).toHaveLength(1));
    expect(runtime.agents()[0]).toMatchObject({
      venue: "polymarket",
      approvalMode: "manual",
      exit: { maxAutoLossUsd: 25 },
      strategy: { skill: "default-prediction", params: { discoveryDomains: "politics" } },
    });
    expect(runtime.agents()[0]).not.toHaveProperty("disableAdvocate");
    await waitFor(() => expect(screen.queryByText("Switch agent-1 to live trading")).toBeNull());
  });

  it("stores an interval of whole minutes only, and shows the stored minutes when the field is left", async () => {
    const runtime = renderForm([opened]);
    const field = screen.getByRole("textbox", { name: "Interval (minutes)" });
    fireEvent.change(field, { target: { value: "1.5" } });
    fireEvent.blur(field);
    expect(field).toHaveValue("15");
    fireEvent.change(field, { target: { value: "20" } });
    fireEvent.blur(field);
    fireEvent.click(saveButton());
    await waitFor(() => expect(written(runtime)).toHaveLength(1));
    expect(runtime.agents()[0]!.autonomy.intervalMs).toBe(1_200_000);
  });

  it("removes llm when the credential is set to none", async () => {
    const runtime = renderForm([opened]);
    fireEvent.change(screen.getByRole("combobox", { name: "credential" }), { target: { value: "" } });
    expect(screen.getByText(/No model bound — the agent fails closed/)).toBeInTheDocument();
    fireEvent.click(saveButton());
    await waitFor(() => expect(written(runtime)).toHaveLength(1));
    expect(runtime.agents()[0]).not.toHaveProperty("llm");
  });
});

describe("AgentConfigForm skills tab", () => {
  it("a rebind writes the allowlist without the playbook it replaces, then binds the new one", async () => {
    const playbook = (name: string) => ({ name, version: "1", source: "official", description: "", enabled: true, strategy: { venueClasses: [] } });
    const bound = agentRecord("agent-1", { skills: ["a-play", "addon"], strategy: { skill: "a-play" } });
    const runtime = agentListRuntime([bound], {
      ...formScript,
      "skills.list": () => ({ skills: [playbook("a-play"), playbook("b-play"), { ...playbook("addon"), strategy: undefined }] }),
      "agents.setStrategy": (p: { agentId: string; strategy: { skill: string } }) => ({
        agent: { ...runtime.agents()[0], strategy: p.strategy },
        warnings: [],
      }),
    });
    render(<AgentConfigForm agent={bound} client={runtime.client} section="skills" />);
    fireEvent.click(await screen.findByRole("switch", { name: /b-play/ }));
    fireEvent.click(await screen.findByRole("button", { name: "Switch strategy" }));
    await waitFor(() => expect(runtime.methods()).toContain("agents.setStrategy"));
    const write = runtime.calls.filter((c) => c.method === "config.setAgents").at(-1)!.params.agents[0] as AgentConfig;
    expect(write.skills).toEqual(["addon", "b-play"]);
    expect(runtime.calls.at(-1)).toEqual({ method: "agents.setStrategy", params: { agentId: "agent-1", strategy: { skill: "b-play" } } });
  });
});
