import { afterEach, describe, expect, it, vi } from "vitest";
import { startTestRuntime } from "./testing";

afterEach(() => {
  vi.useRealTimers();
});

describe("model credentials", () => {
  it("keeps one credential per provider key and activates the first one only", async () => {
    const rt = startTestRuntime();
    await rt.ask("auth.remove", { credId: "openai:oauth" });
    let list = await rt.ask("auth.submitApiKey", { providerId: "openrouter", key: "sk-1", baseURL: "https://or.example/v1" });
    expect(list).toEqual([
      {
        credId: "openrouter:api_key",
        providerId: "openrouter",
        label: "openrouter",
        kind: "api_key",
        signedIn: false,
        hasApiKey: true,
        active: true,
        baseURL: "https://or.example/v1",
      },
    ]);
    list = await rt.ask("auth.submitApiKey", { providerId: "openrouter", key: "" });
    expect(list).toHaveLength(1);
    expect(list[0]).toMatchObject({ hasApiKey: false, active: true });
    list = await rt.ask("auth.submitApiKey", { providerId: "halvorn", key: "sk-2" });
    expect(list.map((c: any) => [c.credId, c.active])).toEqual([
      ["openrouter:api_key", true],
      ["halvorn:api_key", false],
    ]);
    list = await rt.ask("auth.select", { credId: "halvorn:api_key", model: "deepseek-v4-flash" });
    expect(list.map((c: any) => [c.credId, c.active, c.model])).toEqual([
      ["openrouter:api_key", false, undefined],
      ["halvorn:api_key", true, "deepseek-v4-flash"],
    ]);
    expect(JSON.stringify(list)).not.toContain("sk-");
  });

  it("setLlm keeps an earlier key flag and never the key", async () => {
    const rt = startTestRuntime();
    await rt.ask("config.setLlm", { vendor: "openai", apiKey: "sk-secret", model: "gpt-5" });
    const config = await rt.ask("config.setLlm", { vendor: "openai", authMode: "api-key" });
    expect(config).toEqual({
      llm: { vendor: "openai", authMode: "api-key", hasApiKey: true, signedIn: false },
      deployment: "production",
    });
  });

  it("lists the maker's provider on the billing relay and thirteen models", async () => {
    const rt = startTestRuntime();
    const providers = await rt.ask("auth.providers");
    expect(providers[0]).toMatchObject({ providerId: "halvorn", kind: "api_key", label: "Tavrelin API" });
    expect(providers[0].baseURL).toMatch(/\/v1$/);
    expect(providers.map((p: any) => p.kind).sort()).toEqual(["api_key", "api_key", "device_code", "oauth"]);
    const { models } = await rt.ask("auth.models", { credId: "x" });
    expect(models).toHaveLength(13);
    expect(models.filter((m: any) => !m.vendor)).toEqual([models[0]]);
  });
});

describe("account and referral", () => {
  it("signs in and out, keeping only the service addresses", async () => {
    const rt = startTestRuntime();
    const initial = await rt.ask("account.status");
    await rt.ask("config.setAccount", { reserveUsd: 5 });
    await rt.ask("config.setAccount", { autoTopUp: { enabled: true, sku: "topup_5", floorUsd: 1, dailyCapUsd: 10 } });
    const signedIn = await rt.ask("account.login", null);
    expect(signedIn).toMatchObject({ signedIn: true, hasApiKey: true, reserveUsd: 5, autoTopUp: { sku: "topup_5" } });
    expect(signedIn.sessionExpiresAt - Date.now()).toBe(7 * 24 * 3_600_000);
    expect(await rt.ask("config.setAccount", { autoTopUp: null })).not.toHaveProperty("autoTopUp");
    expect(await rt.ask("account.logout")).toEqual(initial);
  });

  it.each([
    ["  aaaaaa  ", { bound: false, reason: "already_bound" }],
    ["tvr7qx", { bound: false, reason: "self_invite" }],
    ["ABCDE", { bound: false, reason: "not_found" }],
    ["PAUSE2", { bound: false, reason: "inviter_suspended" }],
    ["ZZZ999", { bound: true }],
  ])("binds invite code %j", async (inviteCode, answer) => {
    const rt = startTestRuntime();
    expect(await rt.ask("referral.bind", { inviteCode })).toMatchObject(answer);
  });

  it("remembers a bound invite: the binding reads it and a second bind is already bound", async () => {
    const rt = startTestRuntime();
    expect(await rt.ask("referral.binding")).toEqual({ bound: false, inviter: "" });
    await rt.ask("referral.bind", { inviteCode: "ZZZ999" });
    expect(await rt.ask("referral.binding")).toMatchObject({ bound: true, inviteCode: "ZZZ999", rewardIssued: false });
    expect(await rt.ask("referral.bind", { inviteCode: "XYZ234" })).toEqual({ bound: false, reason: "already_bound" });
  });

  it("prices a subscription purchase at zero credit", async () => {
    const rt = startTestRuntime();
    expect(await rt.ask("account.purchase", { sku: "sub_monthly" })).toMatchObject({ intentId: "pi_mock_sub_monthly_4", creditUusd: 0 });
    expect(await rt.ask("account.purchase", { sku: "topup_5" })).toMatchObject({ creditUusd: 5_000_000, state: "settled" });
  });
});
