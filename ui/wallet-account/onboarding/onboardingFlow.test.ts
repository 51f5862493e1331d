import { afterEach, describe, expect, it } from "vitest";
import { agentListRuntime, agentRecord, scriptedClient } from "../../agent-config/testing";
import { rememberUnlockPassphrase } from "../../runtime-client/activation";
import { rememberedPassphrase } from "../testing";
import {
  OnboardingError,
  ReferralRefused,
  buildOnboardingDraft,
  createFirstAgent,
  createWallet,
  importWallet,
  initialMarks,
  quizAnswersFromPhrase,
  restoreOnboardingAgents,
  signInWithCodes,
} from "./onboardingFlow";

afterEach(() => rememberUnlockPassphrase(null));

// Switched off, as the runtime's template comes.
const template = (params: { agentId: string; walletIndex: number }) =>
  agentRecord(params.agentId, { walletIndex: params.walletIndex, enabled: false });
// What the custom form is given; the flow only passes these on.
const formLists = { "skills.list": () => ({ skills: [] }), "config.getSources": () => ({ sources: [] }) };
const maker = { credId: "halvorn:1", providerId: "halvorn", label: "maker", active: false };

async function keyOf(work: Promise<unknown>): Promise<string> {
  const reason = await work.then(
    () => null,
    (e: unknown) => e,
  );
  return reason instanceof OnboardingError ? reason.key : String(reason);
}

describe("wallet step", () => {
  it.each([
    ["1234567", "1234567", "account.onboarding.password.tooShort"],
    ["12345678", "12345679", "account.onboarding.password.mismatch"],
  ])("refuses %s / %s before any call", async (passphrase, confirmation, key) => {
    const { client, calls } = scriptedClient({});
    expect(await keyOf(createWallet(client, passphrase, confirmation))).toBe(key);
    expect(await keyOf(importWallet(client, "a b", passphrase, confirmation))).toBe(key);
    expect(calls).toEqual([]);
  });

  it("answers the quiz from the phrase, remembers the passphrase and unlocks", async () => {
    const { client, calls } = scriptedClient({
      "wallet.beginCreate": () => ({ mnemonic: "w1 w2 w3", challenge: { positions: [3, 1, 5] } }),
      "wallet.complete": () => null,
      "wallet.unlock": () => {
        throw new Error("quiet");
      },
    });
    await createWallet(client, "password1", "password1");
    expect(calls[1]).toEqual({ method: "wallet.complete", params: { answers: { 3: "w3", 1: "w1", 5: "" }, passphrase: "password1" } });
    expect(calls[2]).toEqual({ method: "wallet.unlock", params: { passphrase: "password1", sessionTtlMs: null } });
    expect(await rememberedPassphrase()).toBe("password1");
  });

  it("imports the phrase with its blanks collapsed; an empty one is refused", async () => {
    const { client, calls } = scriptedClient({ "wallet.importDirect": () => null, "wallet.unlock": () => null });
    await importWallet(client, "  w1   w2\n\tw3 ", "password1", "password1");
    expect(calls[0]?.params).toEqual({ mnemonic: "w1 w2 w3", passphrase: "password1" });
    expect(await keyOf(importWallet(client, " \n ", "password1", "password1"))).toBe("account.onboarding.password.noMnemonic");
  });

  it("reads quiz positions past the phrase as blanks", () => {
    expect(quizAnswersFromPhrase("a b", [2, 4])).toEqual({ 2: "b", 4: "" });
  });
});

describe("continue", () => {
  function signInRuntime(bind: unknown, template2: (p: any) => unknown = template) {
    return agentListRuntime([], {
      "account.login": () => null,
      "auth.list": () => [{ ...maker, model: undefined }],
      "auth.select": () => null,
      "referral.bind": () => bind,
      "account.redeem": () => ({ faceValueUusd: 1, lotId: "l", expiresAt: 0 }),
      "config.getWalletAssignments": () => [],
      "config.agentTemplate": template2,
      ...formLists,
    });
  }

  it("signs in, binds and redeems once each when pressed again after a template without strategy", async () => {
    let strategy = false;
    const rt = signInRuntime({ bound: true }, (p) => agentRecord(p.agentId, strategy ? {} : { strategy: undefined }));
    const marks = { ...initialMarks };
    const press = async () => {
      await signInWithCodes(rt.client, marks, " ABC123 ", "GIFT");
      return buildOnboardingDraft(rt.client, "create");
    };
    expect(await keyOf(press())).toBe("account.onboarding.redeem.noStrategyBinding");
    strategy = true;
    const built = await press();
    const count = (method: string) => rt.methods().filter((m) => m === method).length;
    expect([count("account.login"), count("referral.bind"), count("account.redeem"), count("auth.select")]).toEqual([1, 1, 1, 1]);
    expect(rt.calls.find((c) => c.method === "auth.select")?.params).toEqual({ credId: "halvorn:1", model: "deepseek-v4-flash" });
    expect(marks).toEqual({ signedIn: true, referral: "bound", redeemed: true });
    expect(built.draft.llm).toEqual({ credId: "halvorn:1", model: "deepseek-v4-flash" });
    expect(built.draft.research.sourceIds).toEqual(["halvorn"]);
    expect(built.draft.name).toBe("Agent 1");
  });

  it.each([
    [{ bound: false, reason: "already_bound" }, null],
    [{ bound: false, reason: "not_found" }, "components.profileDialog.codeNotFound"],
    [{ bound: false, reason: "self_invite" }, "components.profileDialog.selfInvite"],
    [{ bound: false, reason: "invalid_code" }, "components.profileDialog.invalidCode"],
  ])("an invite refused with %o", async (bind, key) => {
    const marks = { ...initialMarks };
    const outcome = await keyOf(signInWithCodes(signInRuntime(bind).client, marks, "ABC123", ""));
    expect(outcome).toBe(key ?? "null");
    expect(marks.referral).toBe(key ? null : "already");
  });

  it("an unknown refusal carries its reason; nothing is redeemed after it", async () => {
    const rt = signInRuntime({ bound: false, reason: "banned" });
    const failure = await signInWithCodes(rt.client, { ...initialMarks }, "ABC123", "GIFT").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ReferralRefused);
    expect((failure as ReferralRefused).reason).toBe("banned");
    expect(rt.methods()).not.toContain("account.redeem");
  });

  it("a login refused while the wallet is locked says the session expired; otherwise the failure stands", async () => {
    const login = (status: () => unknown) =>
      scriptedClient({
        "account.login": () => {
          throw new Error("login refused");
        },
        "wallet.status": status,
      }).client;
    const marks = { ...initialMarks };
    expect(await keyOf(signInWithCodes(login(() => ({ hasWallet: true, unlocked: false })), marks, "", ""))).toBe(
      "account.onboarding.redeem.walletLocked",
    );
    const broken = () => {
      throw new Error("down");
    };
    expect(await keyOf(signInWithCodes(login(broken), marks, "", ""))).toBe("Error: login refused");
    expect(marks.signedIn).toBe(false);
  });
});

describe("first agent", () => {
  const hiddenOld = agentRecord("agent-1", { hidden: true, walletIndex: 0 });
  const visibleOld = agentRecord("agent-2", { walletIndex: 1, name: "Agent 1" });

  it("a new wallet keeps only the hidden agents of an earlier one", async () => {
    const rt = agentListRuntime([hiddenOld, visibleOld], {
      "config.getWalletAssignments": () => [],
      "auth.list": () => [],
      "config.agentTemplate": template,
      "config.getPaper": () => ({ baseUrl: "http://paper" }),
      "paper.register": () => null,
      ...formLists,
    });
    const built = await buildOnboardingDraft(rt.client, "create");
    expect([built.view, built.existingCount, built.draft.name, built.draft.llm]).toEqual(["rec", 0, "Agent 1", undefined]);
    await createFirstAgent(rt.client, built.draft, "create");
    expect(rt.agents().map((a) => [a.agentId, a.enabled])).toEqual([
      ["agent-1", true],
      [built.draft.agentId, true],
    ]);
    // The dropped agent's id and wallet are free again; the hidden one's are not.
    expect([built.draft.agentId, built.draft.walletIndex]).toEqual(["agent-2", 1]);
    expect(rt.methods()).toContain("paper.register");
    expect(await keyOf(createFirstAgent(rt.client, null, "create"))).toBe("account.onboarding.agent.noDraft");
  });

  it("an imported phrase with visible agents resumes; its deleted agents can be restored", async () => {
    const seed = "0xABC";
    const assignments = [
      { agentId: "agent-2", walletIndex: 1, walletId: seed, at: 1 },
      { agentId: "agent-7", walletIndex: 2, walletId: seed, at: 5 },
      { agentId: "agent-8", walletIndex: 2, walletId: seed, at: 3 },
      { agentId: "agent-9", walletIndex: 1, walletId: seed, at: 9 },
      { agentId: "agent-5", walletIndex: 4, walletId: "0xother", at: 2 },
    ];
    const rt = agentListRuntime([visibleOld], {
      "config.getWalletAssignments": () => assignments,
      "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: false, tradingAddress: "0xabc" }),
      "auth.list": () => [maker],
      "config.agentTemplate": template,
      "autonomy.resume": () => null,
      "config.getPaper": () => ({ baseUrl: "http://paper" }),
      "paper.register": () => null,
      ...formLists,
    });
    const built = await buildOnboardingDraft(rt.client, "import");
    expect([built.view, built.existingCount]).toEqual(["resume", 1]);
    // Wallet 1 is held by the kept agent-2; of wallet 2's two records the later one counts.
    expect(built.restorable.map((row) => row.agentId)).toEqual(["agent-7"]);
    await restoreOnboardingAgents(rt.client, built.restorable);
    expect(rt.agents().map((a) => [a.agentId, a.walletIndex, a.venue])).toEqual([
      ["agent-2", 1, "paper"],
      ["agent-7", 2, "paper"],
    ]);
    expect(rt.calls.filter((c) => c.method === "autonomy.resume").map((c) => c.params)).toEqual([{ agentId: "agent-7" }]);
  });
});
