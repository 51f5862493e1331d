import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { agentListRuntime, agentRecord, scriptedClient, type ScriptHandler } from "../../agent-config/testing";
import { rememberUnlockPassphrase } from "../../runtime-client/activation";
import type { AgentConfig } from "../../runtime-client/types";
import { readConsents, reloadConsentsForTests } from "../../settings/legal/consents";
import { storageKeys } from "../../kit/storage";
import { paperEdit } from "./AgentStep";
import { Onboarding } from "./Onboarding";

afterEach(() => {
  rememberUnlockPassphrase(null);
  localStorage.clear();
  reloadConsentsForTests();
});

function openRestoreMode(ownRecords: unknown[]) {
  const scripted = scriptedClient({ "wallet.backupStatus": () => ({ ownRecords }) });
  render(<Onboarding client={scripted.client} onDone={() => undefined} />);
  fireEvent.click(screen.getByRole("button", { name: "I already have a wallet ▸" }));
  fireEvent.click(screen.getByRole("button", { name: "Restore from a backup instead…" }));
  return scripted;
}

describe("restore mode", () => {
  it("records of this install block the restore, each in words", async () => {
    openRestoreMode([{ kind: "agents", count: 2 }, { kind: "history" }]);
    expect(await screen.findByText(/already holds records of its own.*2 agents · order and message history/)).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Restore and restart" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Choose backup file…" })).toBeNull();
  });

  it("without the desktop host the file choice says so; the restore stays disabled", async () => {
    openRestoreMode([]);
    fireEvent.click(await screen.findByRole("button", { name: "Choose backup file…" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Restoring a backup needs the desktop app.");
    expect(screen.getByRole("button", { name: "Restore and restart" })).toBeDisabled();
  });
});

const maker = { credId: "halvorn:1", providerId: "halvorn", label: "maker", active: false };

/** A runtime that takes an imported phrase and signs in; `extra` replaces any handler. */
function importRuntime(agents: AgentConfig[], extra: Record<string, ScriptHandler> = {}) {
  return agentListRuntime(agents, {
    "wallet.importDirect": () => null,
    "wallet.unlock": () => null,
    "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: false, tradingAddress: "0xabc" }),
    "account.login": () => null,
    "auth.list": () => [maker],
    "auth.select": () => null,
    "config.getWalletAssignments": () => [],
    "config.agentTemplate": (p: { agentId: string; walletIndex: number }) => agentRecord(p.agentId, { walletIndex: p.walletIndex }),
    "skills.list": () => ({ skills: [] }),
    "config.getSources": () => ({ sources: [{ id: "halvorn", enabled: true }] }),
    "config.getPaper": () => ({ baseUrl: "http://paper" }),
    "paper.register": () => null,
    "auth.models": () => ({ models: ["deepseek-v4-flash"] }),
    "topics.domains": () => [],
    ...extra,
  });
}

async function importToRedeemStep() {
  fireEvent.click(screen.getByRole("button", { name: "I already have a wallet ▸" }));
  fireEvent.change(screen.getByLabelText("recovery phrase (12 or 24 words)"), { target: { value: "w1 w2 w3" } });
  fireEvent.change(screen.getByLabelText("passphrase (min 8 chars)"), { target: { value: "password1" } });
  fireEvent.change(screen.getByLabelText("confirm passphrase"), { target: { value: "password1" } });
  fireEvent.click(screen.getByRole("button", { name: "IMPORT WALLET" }));
  await screen.findByRole("button", { name: "CONTINUE" });
}

const pressContinue = () => fireEvent.click(screen.getByRole("button", { name: "CONTINUE" }));

describe("the flow on screen", () => {
  it("a wallet already holding three agents resumes; no fourth can be made", async () => {
    const three = [0, 1, 2].map((i) => agentRecord(`agent-${i + 1}`, { walletIndex: i }));
    const rt = importRuntime(three);
    let done = 0;
    render(<Onboarding client={rt.client} onDone={() => (done += 1)} />);
    await importToRedeemStep();
    pressContinue();
    expect(await screen.findByText("This wallet already has 3 agents. They carry on where they left off.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Create another agent anyway ▸" })).toBeDisabled();
    expect(screen.getByText("One wallet may hold 3 agents, and this one already does.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "ENTER CONSOLE" }));
    expect(done).toBe(1);
    expect(rt.methods()).not.toContain("config.setAgents");
  });

  it("CONTINUE again after a template without strategy signs in once, and records the consents only with a draft", async () => {
    let strategy = false;
    const rt = importRuntime([], {
      "config.agentTemplate": (p: { agentId: string; walletIndex: number }) =>
        agentRecord(p.agentId, { walletIndex: p.walletIndex, ...(strategy ? {} : { strategy: undefined }) }),
    });
    render(<Onboarding client={rt.client} onDone={() => undefined} />);
    await importToRedeemStep();
    fireEvent.click(screen.getByLabelText("Show my agents on the public leaderboard"));
    pressContinue();
    expect(await screen.findByRole("alert")).toHaveTextContent("agent template has no strategy binding");
    expect(localStorage.getItem(storageKeys.consents)).toBeNull();
    strategy = true;
    pressContinue();
    await screen.findByRole("img", { name: "Step 3 of 3" });
    expect(rt.methods().filter((m) => m === "account.login")).toHaveLength(1);
    reloadConsentsForTests();
    const stored = readConsents();
    expect([stored.improveHarness?.granted, stored.modelResearch?.granted, stored.publicLeaderboard?.granted]).toEqual([true, true, false]);
    expect(stored.publicLeaderboard?.docVersion).toBe("2026-08-22");
  });

  it("each consent group opens its legal document", async () => {
    render(<Onboarding client={importRuntime([]).client} onDone={() => undefined} />);
    await importToRedeemStep();
    const docs = screen.getAllByTitle("Read the document");
    expect(docs).toHaveLength(2);
    fireEvent.click(docs[1]!);
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("Version 2026-08-22")).toBeInTheDocument();
    fireEvent.click(within(dialog).getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("the custom view edits a copy of the draft and creates it on paper", async () => {
    const rt = importRuntime([]);
    let done = 0;
    render(<Onboarding client={rt.client} onDone={() => (done += 1)} />);
    await importToRedeemStep();
    pressContinue();
    fireEvent.click(await screen.findByRole("button", { name: "Custom config ▸" }));
    const name = await screen.findByDisplayValue("Agent 1");
    fireEvent.change(name, { target: { value: "Scout" } });
    fireEvent.click(screen.getByRole("button", { name: "◂ Back to recommended setup" }));
    expect(screen.getByText("paper — Simulated funds")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Custom config ▸" }));
    expect(screen.getByDisplayValue("Scout")).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "CREATE AGENT" })));
    expect(done).toBe(1);
    const created = rt.agents();
    expect(created.map((a) => [a.name, a.venue, a.research.sourceIds])).toEqual([["Scout", "paper", ["halvorn"]]]);
  });
});

it("a custom edit leaves the draft it started from alone and keeps the agent on paper", () => {
  const draft = agentRecord("agent-1");
  const edited = paperEdit(draft, (d) => {
    d.autoLimits.maxOrderUsd = 99;
    return { ...d, venue: "polymarket" };
  });
  expect([edited.venue, edited.autoLimits.maxOrderUsd]).toEqual(["paper", 99]);
  expect(draft.autoLimits.maxOrderUsd).toBe(10);
});
