// Named start states of the browser build's mock, for end-to-end tests and for looking at screens. A seed
// drives the mock through its ordinary methods, as the onboarding and the screens would, so the state it
// leaves is one the mock can reach by itself. Only the development pages use this module.

import { SidecarClient } from "../sidecarClient";
import type { AccountBalance, AgentConfig, VenueId } from "../types";
import type { MockRuntime } from "./runtime";
import { createFreshMockState } from "./state";

export const seedNames = ["fresh", "fixtures", "wallet", "busy", "lists", "skills"] as const;
export type SeedName = (typeof seedNames)[number];

export function isSeedName(value: unknown): value is SeedName {
  return typeof value === "string" && (seedNames as readonly string[]).includes(value);
}

/** The passphrase the seeds give the wallet; the mock takes any of 8 characters or more. */
export const seedPassphrase = "seeded-passphrase";

/** How many chat threads `lists` starts with: enough that a list drawn whole is plainly slow. */
export const listsThreadCount = 2_000;

/** How many messages the long conversation of `lists` holds. */
export const listsLongThreadRows = 400;

/** How many entries the marketplace of `skills` lists, and how many user skills its library holds. */
export const skillsCatalogueSize = 100_000;
export const skillsLibrarySize = 20_000;

/** The credit balance of `busy`: usage went past what was bought. */
export const busyBalance: AccountBalance = { balanceUusd: -1_840_000, lots: [] };

type AgentSeed = { agentId: string; walletIndex: number; venue: VenueId; name?: string; enabled: boolean };

async function agentsFromTemplates(client: SidecarClient, seeds: AgentSeed[]): Promise<AgentConfig[]> {
  const agents: AgentConfig[] = [];
  for (const { agentId, walletIndex, venue, ...rest } of seeds) {
    const template = await client.agentTemplate(agentId, walletIndex, venue);
    agents.push({ ...template, ...rest });
  }
  return agents;
}

/** Sets the agents, and declines what the mock's fixtures ask on behalf of agents the seed does not have. */
async function setAgents(client: SidecarClient, agents: AgentConfig[]): Promise<void> {
  await client.setAgents({ agents });
  const ids = new Set(agents.map((a) => a.agentId));
  for (const approval of await client.pendingApprovals()) {
    if (!ids.has(approval.agentId)) await client.resolveApproval(approval.id, "deny");
  }
}

async function createWallet(client: SidecarClient, backedUp: boolean): Promise<void> {
  const { mnemonic, challenge } = await client.beginCreateWallet();
  const words = mnemonic.split(" ");
  const answers = Object.fromEntries(challenge.positions.map((position) => [String(position), words[position - 1] ?? ""]));
  await client.completeWallet(answers, seedPassphrase);
  // Showing the recovery phrase again is what marks the wallet as backed up.
  if (backedUp) await client.exportWallet(seedPassphrase);
}

const seeds: Record<SeedName, (client: SidecarClient, runtime: MockRuntime) => Promise<void>> = {
  // A first start: a fresh install, with no wallet, agent, thread, credential or record of any kind.
  fresh: async (_client, runtime) => {
    Object.assign(runtime.state, createFreshMockState(Date.now()));
  },

  // The browser build's own start: its fixture agents, approvals, runs, orders and positions, no wallet yet.
  fixtures: async () => {},

  // An unlocked, backed-up wallet, signed in to the account, with two agents: one on paper that runs and
  // a live one not switched on yet (so it has no name of its own either).
  wallet: async (client) => {
    await createWallet(client, true);
    await client.accountLogin();
    const agents = await agentsFromTemplates(client, [
      { agentId: "agent-paper", walletIndex: 0, venue: "paper", name: "Paper scout", enabled: true },
      { agentId: "agent-live", walletIndex: 1, venue: "polymarket", enabled: false },
    ]);
    await setAgents(client, agents);
  },

  // Everything at once: several agents on every venue (one stopped, one switched off), chats with agents
  // (one with a turn under way), the mock's pending approvals, runs and positions, a wallet not backed up
  // yet and a credit balance below zero.
  busy: async (client, runtime) => {
    await createWallet(client, false);
    await client.accountLogin();
    const agents = await agentsFromTemplates(client, [
      { agentId: "agent-macro", walletIndex: 0, venue: "polymarket", name: "Macro watcher", enabled: true },
      { agentId: "agent-paper", walletIndex: 1, venue: "paper", name: "Paper practice", enabled: true },
      { agentId: "agent-sports", walletIndex: 2, venue: "predictfun", name: "Sports desk", enabled: true },
      { agentId: "agent-night", walletIndex: 3, venue: "paper", name: "Night owl", enabled: true },
      { agentId: "agent-draft", walletIndex: 4, venue: "polymarket", name: "Draft idea", enabled: false },
    ]);
    await setAgents(client, agents);
    await client.stopAutonomy("agent-night");
    const { threadId } = (await client.chatNew("agent-macro", "June rate cut")) as { threadId: string };
    await client.chatSend("agent-macro", "What moved the June rate-cut market today?", threadId);
    await client.chatNew("agent-paper", "Paper trades this week");
    // The mock keeps no credit ledger: its balance is a fixed positive figure, so this one is set here.
    runtime.replaceHandler("account.balance", () => busyBalance);
  },

  // The wallet seed with a long chat list: threads with the supervisor and the two agents, each titled.
  lists: async (client, runtime) => {
    await seeds.wallet(client, runtime);
    const targets = ["supervisor", "agent-paper", "agent-live"];
    // Asked all at once: one after another, each answer's timer would make the page wait seconds.
    await Promise.all(
      Array.from({ length: listsThreadCount }, (_, i) => client.chatNew(targets[i % targets.length]!, `Thread ${i + 1} about the June rate-cut market`)),
    );
    // And one long conversation with the supervisor. Its turns are written as finished ones would leave
    // them: run one by one through the mock's timed turns they would take minutes.
    const { threadId } = (await client.chatNew("supervisor", "A long conversation")) as { threadId: string };
    const thread = runtime.state.chat.threads.find((t) => t.threadId === threadId)!;
    const start = Date.now() - listsLongThreadRows * 60_000;
    for (let i = 0; i < listsLongThreadRows; i += 1) {
      const operator = i % 2 === 0;
      thread.rows.push({
        sessionId: thread.sessionId,
        seq: ++runtime.state.seq,
        role: operator ? "operator" : "assistant",
        content: operator
          ? `Question ${i / 2 + 1}: how did the June rate-cut market move?`
          : `Answer ${(i + 1) / 2}: the market moved ${i % 7} points.${i % 3 === 0 ? "\n\nVolume was higher than usual, and most of it came late in the day after the minutes were published." : ""}`,
        createdAt: start + i * 60_000,
      });
    }
    thread.updatedAt = Date.now();
  },

  // The wallet seed with a registry of a hundred thousand trading skills and a long installed library:
  // what a hostile or merely huge registry answer looks like to the skills panel.
  skills: async (client, runtime) => {
    await seeds.wallet(client, runtime);
    const items = Array.from({ length: skillsCatalogueSize }, (_, i) => ({
      slug: `market-signal-${i + 1}`,
      // One title carries a right-to-left override, as a hostile registry entry would.
      displayName: i === 2 ? `Market signal ${i + 1} \u202Ereversed\u202C` : `Market signal ${i + 1}`,
      summary: `Trading signals for prediction markets, variant ${i + 1}.`,
      version: "1.0.0",
      topics: ["trading"],
    }));
    runtime.replaceHandler("skills.browse", () => ({ items, truncated: false }));
    // Written as the install would leave them: installing twenty thousand one by one would take minutes.
    runtime.state.skills.userSkills = Array.from({ length: skillsLibrarySize }, (_, i) => ({
      name: `user-skill-${i + 1}`,
      description: `Installed from a local folder, number ${i + 1}.`,
      version: "0.0.1",
      eligible: true,
      source: "user" as const,
    }));
  },
};

/** Puts the mock into a named state through its own methods; resolves once every step has answered. */
export async function applySeed(runtime: MockRuntime, name: SeedName): Promise<void> {
  const client = new SidecarClient((method, params) => runtime.call(method, params));
  await seeds[name](client, runtime);
}
