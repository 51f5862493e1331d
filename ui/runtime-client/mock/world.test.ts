import { afterEach, describe, expect, it, vi } from "vitest";
import { loadedBillingChainId } from "../endpoints";
import { createFreshMockState } from "./state";
import { createTestWallet, startTestRuntime, type TestRuntime } from "./testing";
import { mockRecoveryPhrase, mockTokenAddress, mockTradingAddress } from "./walletFixtures";

afterEach(() => {
  vi.useRealTimers();
});

const good = "long enough passphrase";

function freshRuntime(): TestRuntime {
  const now = new Date("2025-03-10T15:00:00Z").getTime();
  return startTestRuntime({ state: createFreshMockState(now) });
}

describe("a fresh install", () => {
  it("answers every list empty while the browser build's fixture world keeps its rows", async () => {
    const lists: Array<[string, unknown]> = [
      ["config.getAgents", null],
      ["approval.pending", null],
      ["agent.results", { limit: 50 }],
      ["trace.listRuns", { limit: 50 }],
      ["orders.list", { limit: 50 }],
      ["positions.list", null],
      ["venue.activity", { limit: 50 }],
      ["wallet.transfers", { limit: null }],
      ["wallet.swaps", { limit: null }],
      ["auth.list", null],
    ];
    const fresh = freshRuntime();
    for (const [method, params] of lists) expect(await fresh.ask(method, params), method).toEqual([]);
    expect((await fresh.ask("pnl.series", { bucketMs: 3_600_000 })).points).toEqual([]);
    expect((await fresh.ask("venue.wallets")).wallets).toEqual([]);

    const fixtures = startTestRuntime();
    for (const [method, params] of lists) expect((await fixtures.ask(method, params)).length, method).toBeGreaterThan(0);
  });
});

describe("records go with their agent", () => {
  it("drops the approvals, orders, runs and positions of agents that were replaced", async () => {
    const rt = startTestRuntime();
    const template = await rt.ask("config.agentTemplate", { agentId: "agent-own", walletIndex: 0, venue: "paper" });
    await rt.ask("config.setAgents", { agents: [template] });
    expect(await rt.ask("approval.pending")).toEqual([]);
    expect(await rt.ask("orders.list", { limit: 100 })).toEqual([]);
    expect(await rt.ask("trace.listRuns", { limit: 100 })).toEqual([]);
    expect(await rt.ask("agent.results", { limit: 100 })).toEqual([]);
    // Wallet 0 was the replaced agent's: its positions and what rested at the venue left with it.
    expect(await rt.ask("positions.list")).toEqual([]);
    expect(await rt.ask("venue.openOrders", { agentId: "agent-own" })).toEqual([]);
    expect(await rt.ask("venue.activity", { agentId: "agent-own", limit: 50 })).toEqual([]);
    expect((await rt.ask("skills.runs", {})).runs).toEqual([]);
  });

  it("keeps what belongs to agents that stay, and drops a removed agent's", async () => {
    const rt = startTestRuntime();
    const agents = await rt.ask("config.getAgents");
    await rt.ask("config.setAgents", { agents: agents.filter((a: { agentId: string }) => a.agentId !== "agent-sports") });
    const approvals = await rt.ask("approval.pending");
    expect(approvals.map((a: { agentId: string }) => a.agentId)).not.toContain("agent-sports");
    expect(approvals.length).toBeGreaterThan(0);
    await rt.ask("agents.setHidden", { agentId: "agent-macro", hidden: true });
    await rt.ask("agents.remove", { agentId: "agent-macro" });
    const orders = await rt.ask("orders.list", { limit: 100 });
    expect(orders.some((o: { agentId: string }) => o.agentId === "agent-macro")).toBe(false);
  });
});

describe("the wallet's checks", () => {
  it("refuses a wrong or missing quiz word by its position and takes the right ones trimmed in any case", async () => {
    const rt = startTestRuntime();
    const { mnemonic, challenge } = await rt.ask("wallet.beginCreate");
    const words = mnemonic.split(" ");
    const answers = Object.fromEntries(challenge.positions.map((p: number) => [String(p), ` ${words[p - 1].toUpperCase()}  `]));
    expect(await rt.refusal("wallet.complete", { answers: { ...answers, 5: "wrong" }, passphrase: good })).toBe(
      "recovery phrase check failed: word #5 does not match",
    );
    expect(await rt.refusal("wallet.complete", { answers: { 2: answers[2] }, passphrase: good })).toBe("recovery phrase check failed: word #5 is missing");
    expect(await rt.ask("wallet.complete", { answers, passphrase: good })).toEqual({ ok: true });
  });

  it("checks an imported phrase's quiz against the imported words", async () => {
    const rt = startTestRuntime();
    const phrase = mockRecoveryPhrase.split(" ").reverse().join(" ");
    await rt.ask("wallet.beginImport", { mnemonic: phrase });
    const words = phrase.split(" ");
    expect(await rt.refusal("wallet.complete", { answers: { 1: words[1], 4: words[3], 8: words[7] }, passphrase: good })).toBe(
      "recovery phrase check failed: word #1 does not match",
    );
    expect(await rt.ask("wallet.complete", { answers: { 1: words[0], 4: words[3], 8: words[7] }, passphrase: good })).toEqual({ ok: true });
  });

  it("moves the balance on a swap and refuses one above it, gas included", async () => {
    const rt = startTestRuntime();
    await createTestWallet(rt, good);
    const before = await rt.ask("wallet.transferQuote", { wallet: 1 });
    expect(
      await rt.refusal("wallet.swap", { passphrase: good, wallet: 1, amountInWei: before.nativeWei, minAmountOutAtomic: "1" }),
    ).toMatch(/^insufficient funds for gas \* price \+ value/);
    const swap = await rt.ask("wallet.swap", { passphrase: good, wallet: 1, amountInWei: "1000", minAmountOutAtomic: "597000" });
    const after = await rt.ask("wallet.transferQuote", { wallet: 1 });
    expect(BigInt(after.nativeWei)).toBe(BigInt(before.nativeWei) - 1000n - BigInt(before.gasEstimateWei));
    expect(BigInt(after.token.balanceAtomic)).toBe(BigInt(before.token.balanceAtomic) + BigInt(swap.amountOutAtomic));
    // The other wallets hold what they held.
    expect((await rt.ask("wallet.transferQuote", { wallet: 0 })).nativeWei).toBe(before.nativeWei);
  });

  it("lists sends newest first, the fixed rows after this machine's own", async () => {
    const rt = startTestRuntime();
    await createTestWallet(rt, good);
    await rt.ask("wallet.transfer", { passphrase: good, wallet: 0, to: `0x${"a".repeat(40)}`, asset: mockTokenAddress, amountAtomic: "7" });
    const rows = await rt.ask("wallet.transfers", { limit: null });
    const times = rows.map((r: { at: number }) => r.at);
    expect(times).toEqual([...times].sort((a, b) => b - a));
    expect(rows[0].amountAtomic).toBe("7");
  });
});

describe("one story", () => {
  it("names one chain and one payer balance, and never sums an unlimited limit", async () => {
    const rt = startTestRuntime();
    await createTestWallet(rt, good);
    const chain = await rt.ask("config.getBillingChain");
    const funds = await rt.ask("account.payerFunds");
    const quote = await rt.ask("wallet.transferQuote", { wallet: 0 });
    expect([chain.chainId, funds.chainId, quote.chainId]).toEqual([loadedBillingChainId, loadedBillingChainId, loadedBillingChainId]);
    expect([funds.address, funds.nativeWei, funds.token.balanceAtomic]).toEqual([quote.address, quote.nativeWei, quote.token.balanceAtomic]);
    expect(funds.address).toBe(mockTradingAddress);
    const purchase = await rt.ask("account.purchase", { sku: "topup_5" });
    expect(purchase.network).toBe(`eip155:${loadedBillingChainId}`);
    const balance = await rt.ask("account.balance");
    expect(balance.balanceUusd).toBe(balance.lots.reduce((sum: number, lot: { remainingUusd: number }) => sum + lot.remainingUusd, 0));
  });

  it("gives the same address for a wallet index in the status, the quote and the venue wallets", async () => {
    const rt = startTestRuntime();
    await createTestWallet(rt, good);
    const status = await rt.ask("wallet.status");
    const poly = await rt.ask("polymarket.wallets");
    for (const wallet of status.wallets) {
      const quote = await rt.ask("wallet.transferQuote", { wallet: wallet.walletIndex });
      expect(quote.address).toBe(wallet.tradingAddress);
      const venue = poly.wallets.find((w: { walletIndex: number }) => w.walletIndex === wallet.walletIndex);
      if (venue) expect(venue.owner).toBe(wallet.tradingAddress);
    }
  });
});

describe("the account", () => {
  it("leaves the maker's credential with its default model after the sign-in, and redeeming adds credit", async () => {
    const rt = freshRuntime();
    await rt.ask("account.login");
    expect(await rt.ask("auth.list")).toEqual([
      expect.objectContaining({ credId: "halvorn:api_key", providerId: "halvorn", signedIn: true, model: "deepseek-v4-flash", active: true }),
    ]);
    const before = (await rt.ask("account.balance")).balanceUusd;
    const grant = await rt.ask("account.redeem", { code: "welcome" });
    expect((await rt.ask("account.balance")).balanceUusd).toBe(before + grant.faceValueUusd);
    expect(await rt.refusal("account.redeem", { code: "WELCOME" })).toBe("redeem code WELCOME was already redeemed");
  });

  it("keeps another active credential active when the maker's arrives", async () => {
    const rt = startTestRuntime();
    await rt.ask("account.login");
    const list = await rt.ask("auth.list");
    expect(list.filter((c: { active: boolean }) => c.active).map((c: { credId: string }) => c.credId)).toEqual(["openai:oauth"]);
  });
});

describe("skills and backups", () => {
  it("previews an install over an existing name with the clash named, and refuses only the install itself", async () => {
    const rt = startTestRuntime();
    const preview = await rt.ask("skills.install", { source: "path", path: "/skills/news-digest", dryRun: true });
    expect(preview).toMatchObject({ installed: false, name: "news-digest", shadowsOfficial: true, replacesUser: false });
    expect(await rt.refusal("skills.install", { source: "path", path: "/skills/news-digest", expectName: "news-digest" })).toBe(
      'a skill named "news-digest" already exists — pass force to overwrite',
    );
    await rt.ask("skills.install", { source: "path", path: "/skills/mine" });
    expect(await rt.ask("skills.install", { source: "path", path: "/other/mine", dryRun: true })).toMatchObject({ replacesUser: true });
  });

  it("tells what the install holds in the browser build too", async () => {
    expect((await freshRuntime().ask("wallet.backupStatus")).ownRecords).toEqual([]);
    expect((await startTestRuntime().ask("wallet.backupStatus")).ownRecords).toContainEqual({ kind: "agents", count: 6 });
  });
});
