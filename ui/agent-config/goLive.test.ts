import { describe, expect, it } from "vitest";
import { translate } from "../kit/i18n";
import { goLiveBlockers, type GoLiveBlockerFacts } from "./GoLiveDialog";
import { clearedStrategyOverrides, goLiveErrorText, prepareLiveDraft, readGoLiveReadiness, revalidateGoLive } from "./goLive";
import { agentRecord, scriptedClient } from "./testing";

const discovery = { discoveryDomains: "politics", discoveryWatchlist: "", sizeTierSmall: 4 };

describe("prepareLiveDraft", () => {
  it.each([
    ["paper loss limit taken from the template", 1e10, 25, null, { maxAutoLossUsd: 25 }],
    ["a real loss limit is kept", 40, 25, null, { maxAutoLossUsd: 40 }],
    ["template also unlimited refuses", 1e10, 1e10, { kind: "lossLimitUnresolved" }, undefined],
    ["no template refuses", 1e10, undefined, { kind: "lossLimitUnresolved" }, undefined],
  ])("%s", (_name, draftLoss, templateLoss, refusal, exit) => {
    const draft = agentRecord("a", { approvalMode: "auto", disableAdvocate: true, exit: { maxAutoLossUsd: draftLoss } });
    const template = templateLoss === undefined ? null : agentRecord("a", { exit: { maxAutoLossUsd: templateLoss } });
    expect(prepareLiveDraft(draft, template)).toEqual(refusal);
    expect(draft.approvalMode).toBe("manual");
    expect(draft).not.toHaveProperty("disableAdvocate");
    if (exit) expect(draft.exit).toEqual(exit);
  });

  it.each([
    ["all three declared: only the discovery params stay", ["discoveryDomains", "discoveryWatchlist", "sizeTierSmall"], { discoveryDomains: "politics", discoveryWatchlist: "" }, ["sizeTierSmall"]],
    ["declarations unreadable: nothing stays", null, undefined, ["discoveryDomains", "discoveryWatchlist", "sizeTierSmall"]],
    ["one discovery param undeclared", ["discoveryDomains"], { discoveryDomains: "politics" }, ["discoveryWatchlist", "sizeTierSmall"]],
  ])("strategy params: %s", (_name, declared, kept, cleared) => {
    const draft = agentRecord("a", { strategy: { skill: "s", params: { ...discovery } } });
    expect(clearedStrategyOverrides(draft, declared)).toEqual(cleared);
    prepareLiveDraft(draft, null, declared);
    expect(draft.strategy).toEqual(kept ? { skill: "s", params: kept } : { skill: "s" });
  });
});

describe("goLiveBlockers", () => {
  const clear: GoLiveBlockerFacts = {
    fromVenue: "paper",
    hasPaperTrackRecord: true,
    limitsConfirmed: true,
    overridesCleared: false,
    overridesAcked: false,
    usdcBalance: null,
    typed: " AGENT-1 ",
    agentId: "agent-1",
    collateral: "USDC",
  };
  it.each([
    ["nothing stands; case and blanks do not matter; an unreadable balance does not block", {}, []],
    ["all five, in order", { hasPaperTrackRecord: false, limitsConfirmed: false, overridesCleared: true, usdcBalance: 0, typed: "agent-2" }, [
      "No successful paper run on record yet — run this agent on paper first.",
      "Guardrails not confirmed — check the box below.",
      "Cleared strategy overrides not acknowledged — check the box below.",
      "Wallet USDC balance is 0 — fund the wallet before going live.",
      'Type "agent-1" exactly to confirm.',
    ]],
    ["no paper record is no blocker from another live venue", { fromVenue: "predictfun", hasPaperTrackRecord: false }, []],
    ["acknowledged overrides and a funded wallet", { overridesCleared: true, overridesAcked: true, usdcBalance: 0.01 }, []],
  ])("%s", (_name, facts, expected) => {
    expect(goLiveBlockers({ ...clear, ...facts }, translate)).toEqual(expected);
  });
});

describe("readGoLiveReadiness", () => {
  it("turns failed venue reads into unknown facts", async () => {
    const { client } = scriptedClient({
      "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: true }),
      "predictfun.account": () => Promise.reject(new Error("down")),
      "config.getPredictfun": () => Promise.reject(new Error("down")),
      "predictfun.approvals": () => ({ steps: [{ satisfied: true }, { satisfied: false }] }),
      "agent.results": () => [{ isError: true }, { isError: false }],
    });
    expect(await readGoLiveReadiness(client, "agent-1", 2, "predictfun")).toEqual({
      walletUnlocked: true,
      relayerPresent: false,
      usdcBalance: null,
      hasPaperTrackRecord: true,
      predictFunApiKey: null,
      predictFunApprovals: false,
    });
  });

  it("reads the Polymarket balance as a decimal and fails only with the wallet status", async () => {
    const script = {
      "wallet.status": () => ({ hasWallet: true, unlocked: false, backedUp: true }),
      "polymarket.account": () => ({ pusdBalance: "12.50", relayerKeyPresent: true }),
      "agent.results": () => Promise.reject(new Error("no results")),
    };
    expect(await readGoLiveReadiness(scriptedClient(script).client, "a", 0, "polymarket")).toMatchObject({
      walletUnlocked: false,
      relayerPresent: true,
      usdcBalance: 12.5,
      hasPaperTrackRecord: false,
    });
    const locked = scriptedClient({ ...script, "wallet.status": () => Promise.reject(new Error("status down")) });
    await expect(readGoLiveReadiness(locked.client, "a", 0, "polymarket")).rejects.toThrow("status down");
  });
});

describe("revalidateGoLive and its refusals", () => {
  const list = [agentRecord("agent-1", { venue: "paper" }), agentRecord("agent-2", { venue: "polymarket" })];
  const { client } = scriptedClient({ "config.getAgents": () => list });
  it.each([
    ["gone", "agent-9", null, "polymarket", "agent agent-9 no longer exists — go-live canceled."],
    ["already there", "agent-2", null, "polymarket", "agent agent-2 is already on polymarket — nothing to switch."],
    ["limits changed", "agent-1", { maxOrderUsd: 10, maxTotalExposureUsd: 50, maxDailyOrders: 6 }, "polymarket", "this agent's limits changed while the checklist was open — reopen it and confirm the new limits."],
  ])("%s", async (_name, agentId, limits, venue, text) => {
    const outcome = await revalidateGoLive(client, agentId, limits, venue);
    expect(outcome.ok).toBe(false);
    if (!outcome.ok) expect(goLiveErrorText(translate, outcome.error)).toBe(text);
  });

  it("passes with the fresh list and record", async () => {
    const outcome = await revalidateGoLive(client, "agent-1", list[0]!.autoLimits);
    expect(outcome).toMatchObject({ ok: true, current: { agentId: "agent-1" } });
    expect(goLiveErrorText(translate, null)).toBeNull();
    expect(goLiveErrorText(translate, "as is")).toBe("as is");
  });
});
