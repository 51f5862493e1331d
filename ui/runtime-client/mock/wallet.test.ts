import { afterEach, describe, expect, it, vi } from "vitest";
import { createTestWallet, startTestRuntime, type TestRuntime } from "./testing";
import { mockRecoveryPhrase, mockTokenAddress } from "./walletFixtures";

afterEach(() => {
  vi.useRealTimers();
});

const good = "correct horse";
const short = "7-chars";

async function withUnlockedWallet(): Promise<TestRuntime> {
  const rt = startTestRuntime();
  await rt.ask("wallet.unlock", { passphrase: good, sessionTtlMs: null });
  return rt;
}

describe("wallet life cycle", () => {
  it("creates, exports, locks and deletes, keeping the backed-up mark until the wallet goes", async () => {
    const rt = startTestRuntime();
    expect(await rt.ask("wallet.status")).toEqual({ hasWallet: false, unlocked: false, backedUp: false });
    const { mnemonic, challenge } = await rt.ask("wallet.beginCreate");
    expect(mnemonic.split(" ")).toHaveLength(12);
    expect(challenge.positions).toEqual([2, 5, 9]);
    await createTestWallet(rt, good);
    let status = await rt.ask("wallet.status");
    expect(status).toMatchObject({ hasWallet: true, unlocked: true, backedUp: false });
    expect(status.wallets.map((w: any) => w.walletIndex)).toEqual([0, 1, 2, 3, 4, 5]);
    expect(status.wallets[0].tradingAddress).toBe(status.tradingAddress);

    expect(await rt.ask("wallet.export", { passphrase: good })).toEqual({ mnemonic: mockRecoveryPhrase });
    await rt.ask("wallet.lock");
    status = await rt.ask("wallet.status");
    expect(status).toMatchObject({ unlocked: false, backedUp: true });
    expect(status).not.toHaveProperty("wallets");
    expect(await rt.refusal("wallet.unlock", { passphrase: "wrong horse", sessionTtlMs: null })).toBe(
      "keystore decrypt failed — wrong passphrase?",
    );
    await rt.ask("wallet.unlock", { passphrase: good, sessionTtlMs: null });
    expect(await rt.ask("wallet.status")).toMatchObject({ unlocked: true, backedUp: true });

    await rt.ask("wallet.delete", { passphrase: good });
    expect(await rt.ask("wallet.status")).toEqual({ hasWallet: false, unlocked: false, backedUp: false });
  });

  it("unlock without a wallet makes the mock wallet", async () => {
    const rt = startTestRuntime();
    expect(await rt.ask("wallet.unlock", { passphrase: "a", sessionTtlMs: null })).toEqual({ unlocked: true });
    expect(await rt.ask("wallet.status")).toMatchObject({ hasWallet: true, unlocked: true });
  });

  it.each([
    ["wallet.export", { passphrase: good }, false, "no wallet to export"],
    ["wallet.export", { passphrase: short }, true, "keystore decrypt failed — wrong passphrase?"],
    ["wallet.delete", { passphrase: good }, false, "no wallet to delete"],
    ["wallet.delete", { passphrase: short }, true, "keystore decrypt failed — wrong passphrase?"],
    ["wallet.changePassphrase", { oldPassphrase: good, newPassphrase: good }, false, "no wallet"],
    ["wallet.changePassphrase", { oldPassphrase: good, newPassphrase: short }, true, "passphrase must be at least 8 characters"],
    ["wallet.changePassphrase", { oldPassphrase: short, newPassphrase: good }, true, "keystore decrypt failed — wrong passphrase?"],
    ["wallet.factoryReset", { confirm: "reset" }, true, "factory reset needs confirm"],
    ["wallet.backupExport", { directory: "/tmp" }, true, "backup and restore need the desktop app (no filesystem or restart in a browser)"],
    ["wallet.transferQuote", { wallet: 0 }, false, "wallet is locked"],
    ["wallet.swapQuote", { wallet: 0, amountInWei: "1" }, false, "wallet is locked"],
  ])("%s %j (wallet: %s) is refused with its text and changes nothing", async (method, params, withWallet, message) => {
    const rt = withWallet ? await withUnlockedWallet() : startTestRuntime();
    const before = await rt.ask("wallet.status");
    expect(await rt.refusal(method, params)).toBe(message);
    expect(await rt.ask("wallet.status")).toEqual(before);
  });

  it("a queued factory reset removes the wallet", async () => {
    const rt = await withUnlockedWallet();
    expect(await rt.ask("wallet.factoryReset", { confirm: "factory-reset" })).toEqual({ resetPending: true });
    expect(await rt.ask("wallet.status")).toMatchObject({ hasWallet: false });
  });
});

describe("transfers and swaps", () => {
  it("quotes the address of a derived wallet padded with the digit 1", async () => {
    const rt = await withUnlockedWallet();
    const quote = await rt.ask("wallet.transferQuote", { wallet: 26 });
    expect(quote.address).toBe(`0x${"1".repeat(38)}1a`);
    expect(quote.token.decimals).toBe(18);
  });

  it("sends with lower-case addresses and the amount unchanged, and refuses a short passphrase", async () => {
    const rt = await withUnlockedWallet();
    const sent = await rt.ask("wallet.transfer", {
      passphrase: good,
      wallet: 0,
      to: "0xABCDEF0000000000000000000000000000000001",
      asset: "native",
      amountAtomic: "123456789012345678",
    });
    expect(sent).toMatchObject({ kind: "native", state: "sent", amountAtomic: "123456789012345678" });
    expect(sent.to).toBe("0xabcdef0000000000000000000000000000000001");
    expect(sent.from).toBe(sent.from.toLowerCase());
    expect(await rt.refusal("wallet.transfer", { passphrase: short, wallet: 0, to: "0x1", asset: "native", amountAtomic: "1" })).toBe(
      "keystore decrypt failed — wrong passphrase?",
    );
  });

  it.each([
    [{ amountInWei: "1000000000000000000" }, "1000000000000000000", "600000000000000000000", "597000000000000000000", 50],
    [{ amountInWei: "3", slippageBps: 333 }, "3", "1800", "1740", 333],
    [{ amountOutAtomic: "1000" }, "2", "1000", "995", 50],
    [{ amountOutAtomic: "99999999999999999999999999", slippageBps: 0 }, "166666666666666666666667", "99999999999999999999999999", "99999999999999999999999999", 0],
  ])("swap quote %j", async (request, amountInWei, amountOutAtomic, minAmountOutAtomic, slippageBps) => {
    const rt = await withUnlockedWallet();
    expect(await rt.ask("wallet.swapQuote", { wallet: 0, ...request })).toMatchObject({
      amountInWei,
      amountOutAtomic,
      minAmountOutAtomic,
      slippageBps,
    });
  });

  it("a swap reports the output as the minimum plus 0.3 %, in whole units", async () => {
    const rt = await withUnlockedWallet();
    expect(
      await rt.ask("wallet.swap", { passphrase: good, wallet: 0, amountInWei: "5", minAmountOutAtomic: "2985" }),
    ).toMatchObject({ state: "sent", amountInWei: "5", minAmountOutAtomic: "2985", amountOutAtomic: "2993" });
    expect(await rt.refusal("wallet.swapQuote", { wallet: 0, amountInWei: "1.5" })).toBe(
      "amountInWei must be a decimal integer text",
    );
  });
});

describe("passphrase", () => {
  const wrong = "wrong horse battery";
  it.each([
    ["wallet.unlock", { passphrase: wrong, sessionTtlMs: null }],
    ["wallet.export", { passphrase: wrong }],
    ["wallet.delete", { passphrase: wrong }],
    ["wallet.changePassphrase", { oldPassphrase: wrong, newPassphrase: "brand new phrase" }],
    ["wallet.transfer", { passphrase: wrong, wallet: 0, to: "0x1", asset: "native", amountAtomic: "1" }],
    ["wallet.swap", { passphrase: wrong, wallet: 0, amountInWei: "5", minAmountOutAtomic: "1" }],
  ])("%s refuses a long but wrong passphrase", async (method, params) => {
    const rt = await withUnlockedWallet();
    expect(await rt.refusal(method, params)).toBe("keystore decrypt failed — wrong passphrase?");
    expect(await rt.ask("wallet.status")).toMatchObject({ hasWallet: true, unlocked: true });
  });

  it("keeps only a salted hash, which a change of passphrase replaces", async () => {
    const rt = await withUnlockedWallet();
    const stored = JSON.stringify(rt.state.wallet);
    expect(stored).not.toContain(good);
    expect(rt.state.wallet.passphrase).toMatchObject({ kdf: "PBKDF2-SHA256" });
    expect(JSON.stringify(await rt.ask("wallet.status"))).not.toContain(rt.state.wallet.passphrase!.hash);
    await rt.ask("wallet.changePassphrase", { oldPassphrase: good, newPassphrase: "brand new phrase" });
    await rt.ask("wallet.lock");
    expect(await rt.refusal("wallet.unlock", { passphrase: good })).toBe("keystore decrypt failed — wrong passphrase?");
    expect(await rt.ask("wallet.unlock", { passphrase: "brand new phrase" })).toEqual({ unlocked: true });
  });

  it("creates only with 8 characters or more", async () => {
    const rt = startTestRuntime();
    expect(await rt.refusal("wallet.complete", { answers: {}, passphrase: short })).toBe("passphrase must be at least 8 characters");
    expect(await rt.ask("wallet.status")).toMatchObject({ hasWallet: false });
  });

  it.each([
    [mockRecoveryPhrase, true],
    [`${mockRecoveryPhrase} ${mockRecoveryPhrase}`, true],
    ["abandon about", false],
    [`  ${mockRecoveryPhrase} extra  `, false],
  ])("beginImport of %j is accepted: %s", async (mnemonic, accepted) => {
    const rt = startTestRuntime();
    if (accepted) expect((await rt.ask("wallet.beginImport", { mnemonic })).mnemonic).toBe(mnemonic);
    else expect(await rt.refusal("wallet.beginImport", { mnemonic })).toMatch(/^recovery phrase must be 12 or 24 words, got \d+$/);
  });
});

describe("the send and swap logs and the assignment history", () => {
  it("puts each send and swap at the head of its log and honours the limit", async () => {
    const rt = startTestRuntime();
    await createTestWallet(rt, good);
    const before = (await rt.ask("wallet.transfers", { limit: null })).length;
    const to = "0xAbC0000000000000000000000000000000000001";
    await rt.ask("wallet.transfer", { passphrase: good, wallet: 2, to, asset: mockTokenAddress, amountAtomic: "5" });
    const [sent] = await rt.ask("wallet.transfers", { limit: 1 });
    expect(sent).toMatchObject({ kind: "token", asset: mockTokenAddress.toLowerCase(), to: to.toLowerCase(), amountAtomic: "5", state: "sent" });
    expect(await rt.ask("wallet.transfers", { limit: null })).toHaveLength(before + 1);
    await rt.ask("wallet.swap", { passphrase: good, wallet: 0, amountInWei: "100", minAmountOutAtomic: "60000" });
    const [swap] = await rt.ask("wallet.swaps", { limit: 5 });
    expect(swap).toMatchObject({ amountInWei: "100", minAmountOutAtomic: "60000", state: "sent" });
  });

  it("appends an assignment row with the seed's wallet id when an agent moves, keeping the old one", async () => {
    const rt = startTestRuntime();
    await createTestWallet(rt, good);
    const { tradingAddress } = await rt.ask("wallet.status");
    const first = await rt.ask("config.getWalletAssignments");
    expect(first.every((row: any) => row.walletId === tradingAddress.toLowerCase())).toBe(true);
    const agents = await rt.ask("config.getAgents");
    const moved = { ...agents[0], walletIndex: 9 };
    await rt.ask("config.setAgents", { agents: [moved, ...agents.slice(1)] });
    const after = await rt.ask("config.getWalletAssignments");
    expect(after.slice(0, first.length)).toEqual(first);
    expect(after.slice(first.length)).toEqual([expect.objectContaining({ agentId: moved.agentId, walletIndex: 9 })]);
  });
});
