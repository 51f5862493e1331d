import { afterEach, describe, expect, it } from "vitest";
import { installFakeHostBridge, type FakeHostBridge } from "../runtime-client/testing/fakeHostBridge";
import { rememberUnlockPassphrase } from "../runtime-client/activation";
import { agentListWithRecord, editAgentList } from "./agentList";
import { createAgent, ensurePaperBaseUrl, restoreAgent } from "./agentLifecycle";
import { nextAgentName, pickNextAgentSlot } from "./agentSlot";
import { configWarningText } from "./configWarnings";
import { applyPaperFullAutoPreset } from "./paperPreset";
import { extraTagSlugs, mergeStrategyParams, slugifyTag, splitSlugList } from "./strategyParams";
import { agentListRuntime, agentRecord, scriptedClient } from "./testing";

const seedA = "0xaaaa";
const seedB = "0xbbbb";

describe("pickNextAgentSlot", () => {
  const agent = (agentId: string, walletIndex: number, hidden?: boolean) => ({ agentId, walletIndex, hidden });
  const row = (agentId: string, walletIndex: number, walletId?: string) => ({ agentId, walletIndex, walletId });
  it.each([
    ["nothing yet", [], [], seedA, { agentId: "agent-1", walletIndex: 0 }],
    ["agents on wallets 0 and 2, ids 1 and 3", [], [agent("agent-1", 0), agent("agent-3", 2)], seedA, { agentId: "agent-2", walletIndex: 1 }],
    ["another phrase's hidden agent frees its wallet", [row("agent-1", 0, seedB)], [agent("agent-1", 0, true)], seedA, { agentId: "agent-2", walletIndex: 0 }],
    ["without a current seed it stays taken", [row("agent-1", 0, seedB)], [agent("agent-1", 0, true)], undefined, { agentId: "agent-2", walletIndex: 1 }],
    ["a hidden agent of this phrase keeps its wallet", [row("agent-1", 0, seedA.toUpperCase())], [agent("agent-1", 0, true)], seedA, { agentId: "agent-2", walletIndex: 1 }],
    ["a hidden agent without an assignment keeps its wallet", [], [agent("agent-1", 0, true)], seedA, { agentId: "agent-2", walletIndex: 1 }],
    ["a seeded assignment of a gone agent frees its wallet", [row("agent-7", 0, seedA)], [], seedA, { agentId: "agent-1", walletIndex: 0 }],
    ["an unseeded assignment blocks its wallet and id", [row("agent-1", 0)], [], seedA, { agentId: "agent-2", walletIndex: 1 }],
    ["any assignment blocks while the seed is unknown", [row("agent-9", 0, seedA)], [], undefined, { agentId: "agent-1", walletIndex: 1 }],
  ])("%s", (_name, assignments, agents, seed, expected) => {
    expect(pickNextAgentSlot(assignments, agents, seed)).toEqual(expected);
  });
});

describe("nextAgentName", () => {
  it.each([
    ["no agents", [], "Agent 1"],
    ["two visible named Agent 3 and Agent 4", [{ name: "Agent 3" }, { name: "Agent 4" }], "Agent 5"],
    ["Agent 3 hidden", [{ name: "Agent 3", hidden: true }, { name: "Agent 4" }], "Agent 2"],
    ["a name only close to the pattern", [{ name: "Agent 2 " }], "Agent 2"],
  ])("%s", (_name, agents, expected) => {
    expect(nextAgentName(agents)).toBe(expected);
  });
});

describe("slug lists and params", () => {
  it.each([
    ["Fed Rates!", "fed-rates"],
    ["  --Bitcoin-- ", "bitcoin"],
    ["US   Election 2028", "us-election-2028"],
    ["!!!", ""],
  ])("slugifyTag(%j) is %j", (text, slug) => expect(slugifyTag(text)).toBe(slug));

  it("splits extra tags at commas and full-width commas and drops empty ones", () => {
    expect(extraTagSlugs("Fed Rates, Bitcoin，US Election, ,!!")).toEqual(["fed-rates", "bitcoin", "us-election"]);
    expect(splitSlugList(" a, ,b,")).toEqual(["a", "b"]);
    expect(splitSlugList(7)).toEqual([]);
  });

  it.each([
    ["drops params when the last key goes", { skill: "s", params: { a: "x" } }, { a: undefined }, { skill: "s" }],
    ["sets and deletes keys", { skill: "s", params: { a: "x", b: 1 } }, { a: "y", b: undefined, c: "" }, { skill: "s", params: { a: "y", c: "" } }],
    ["adds params to a bare binding", { skill: "s" }, { a: "x" }, { skill: "s", params: { a: "x" } }],
  ])("mergeStrategyParams %s", (_name, binding, changes, expected) => {
    expect(mergeStrategyParams(binding, changes)).toEqual(expected);
  });
});

describe("applyPaperFullAutoPreset", () => {
  it("sets the preset's fields and keeps the template's others", () => {
    const template = agentRecord("agent-1", {
      enabled: false,
      venue: "polymarket",
      approvalMode: "manual",
      skills: ["news-digest"],
      strategy: { skill: "default-prediction", params: { a: 1 } },
      exit: { maxAutoLossUsd: 1e10 },
      instructions: "be careful",
    });
    const outcome = applyPaperFullAutoPreset(template);
    if (!outcome.ok) throw new Error("preset failed");
    expect(outcome.agent).toEqual({
      ...template,
      enabled: true,
      venue: "paper",
      approvalMode: "auto",
      disableAdvocate: true,
      autonomy: {
        enabled: true,
        intervalMs: 600_000,
        maxDailyRuns: 100_000,
        maxDailyOrders: 100_000,
        maxDailySpendUsd: 100_000_000,
        maxDailyDiscoverySourceCalls: 100_000,
      },
      autoLimits: { maxOrderUsd: 500, maxTotalExposureUsd: 1e10, maxDailyOrders: 100_000 },
      skills: ["news-digest", "default-prediction"],
    });
    expect(template.venue).toBe("polymarket");
  });

  it("refuses a template without a strategy", () => {
    const { strategy: _none, ...template } = agentRecord("agent-1");
    expect(applyPaperFullAutoPreset(template)).toEqual({ ok: false, error: "noStrategyBinding" });
  });
});

describe("configWarningText", () => {
  it.each([
    ["plain text", "keep me", "keep me"],
    ["shared wallet", { kind: "walletShared", walletIndex: 2 }, "wallet 2 is shared by another agent — funds and limits are per-wallet"],
    ["duplicate id", { kind: "duplicateAgentId", id: "agent-1" }, "duplicate agentId: agent-1"],
    ["empty id", { kind: "agentIdEmpty" }, "agentId must not be empty"],
    ["unknown record", { message: "from the runtime" }, "from the runtime"],
  ] as const)("%s", (_name, warning, text) => expect(configWarningText(warning)).toBe(text));
});

describe("editAgentList", () => {
  it("writes the fresh list with one record replaced, so another agent's change survives", async () => {
    const runtime = agentListRuntime([agentRecord("agent-1"), agentRecord("agent-2", { walletIndex: 1 })]);
    const stale = runtime.agents();
    // Another screen renames agent-2 after this screen read the list.
    runtime.setAgents([stale[0]!, { ...stale[1]!, name: "Renamed elsewhere" }]);
    await editAgentList(runtime.client, (fresh) => ({ write: { ...fresh[0]!, name: "Mine" } }));
    expect(runtime.agents().map((a) => a.name)).toEqual(["Mine", "Renamed elsewhere"]);
  });

  it("appends a record the list lacks and writes nothing on a stop", async () => {
    expect(agentListWithRecord([agentRecord("a")], agentRecord("b")).map((a) => a.agentId)).toEqual(["a", "b"]);
    const runtime = agentListRuntime([agentRecord("agent-1")]);
    const outcome = await editAgentList(runtime.client, () => ({ stop: "gone" }));
    expect(outcome).toEqual({ written: false, stop: "gone" });
    expect(runtime.methods()).toEqual(["config.getAgents"]);
  });
});

describe("after creation and restore", () => {
  let host: FakeHostBridge | undefined;
  afterEach(() => {
    host?.remove();
    host = undefined;
    rememberUnlockPassphrase(null);
  });

  const paperScript = {
    "config.getPaper": () => ({ baseUrl: "" }),
    "config.setPaper": () => null,
    "paper.register": () => null,
    "wallet.unlock": () => ({ unlocked: true }),
  };

  it("leaves a paper base URL that is set alone, and words a failure with the URL", async () => {
    const set = scriptedClient({ "config.getPaper": () => ({ baseUrl: "https://x" }) });
    expect(await ensurePaperBaseUrl(set.client, "https://paper")).toEqual([]);
    expect(set.methods()).toEqual(["config.getPaper"]);
    const failing = scriptedClient({ "config.getPaper": () => ({ baseUrl: "" }), "config.setPaper": () => Promise.reject(new Error("denied")) });
    expect(await ensurePaperBaseUrl(failing.client, "https://paper")).toEqual([
      "the paper venue is not configured and could not be pointed at https://paper: denied",
    ]);
  });

  it("runs the steps in order and registers with the paper exchange after a clean activation", async () => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => null);
    rememberUnlockPassphrase("secret-pass");
    const runtime = agentListRuntime([], paperScript);
    const outcome = await createAgent(runtime.client, agentRecord("agent-1"));
    expect(outcome).toMatchObject({ created: true, texts: [] });
    expect(runtime.methods()).toEqual([
      "config.getAgents",
      "config.setAgents",
      "config.getPaper",
      "config.setPaper",
      "wallet.unlock",
      "paper.register",
    ]);
    expect(runtime.calls.find((c) => c.method === "wallet.unlock")?.params).toEqual({ passphrase: "secret-pass", sessionTtlMs: null });
  });

  it("a failed restart keeps the agent, skips registration, and a second press meets the duplicate id", async () => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => Promise.reject("spawn failed"));
    const runtime = agentListRuntime([], { ...paperScript, "config.getPaper": () => Promise.reject(new Error("no paper")) });
    const outcome = await createAgent(runtime.client, agentRecord("agent-1"));
    expect(outcome.created && outcome.texts).toEqual([
      "the change was saved but is not active yet (spawn failed) — it takes effect once the sidecar restarts",
      expect.stringContaining("could not be pointed at"),
    ]);
    expect(runtime.methods()).not.toContain("paper.register");
    expect(runtime.agents().map((a) => a.agentId)).toEqual(["agent-1"]);

    const again = await createAgent(runtime.client, agentRecord("agent-1"));
    expect(again).toEqual({ created: false, warnings: [{ kind: "duplicateAgentId", id: "agent-1" }] });
    expect(configWarningText(again.warnings[0]!)).toBe("duplicate agentId: agent-1");
  });

  it("does not restart a runtime that took the change live", async () => {
    host = installFakeHostBridge();
    const hot = agentListRuntime([], {
      ...paperScript,
      "config.setAgents": (params: { agents: unknown[] }) => ({ agents: params.agents, warnings: ["w"], activation: { hot: true } }),
    });
    const outcome = await createAgent(hot.client, agentRecord("agent-1"));
    expect(outcome).toMatchObject({ created: true, texts: [], warnings: ["w"] });
    expect(host.calls).toEqual([]);
  });

  it("a restore whose restart fails returns the enable warnings and the restore warning", async () => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => Promise.reject("busy"));
    const { client, methods } = scriptedClient({
      "agents.setHidden": () => ({ agentId: "agent-1", hidden: false }),
      "agents.setEnabled": () => ({ warnings: ["wallet 0 is shared"] }),
      "autonomy.resume": () => ({ ok: true }),
    });
    expect(await restoreAgent(client, "agent-1")).toEqual([
      "wallet 0 is shared",
      "the agent was restored but is not running yet (busy) — it starts once the sidecar restarts",
    ]);
    expect(methods()).toEqual(["agents.setHidden", "agents.setEnabled", "autonomy.resume"]);
  });
});
