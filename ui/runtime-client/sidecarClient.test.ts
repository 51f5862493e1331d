import { SidecarClient, factoryResetConfirmWord, restoreConfirmWord, writeRootRefusalMarker } from "./sidecarClient";

type Row = [clientMethod: keyof SidecarClient, args: unknown[], runtimeMethod: string, params: unknown];

const agent = { agentId: "a1", walletIndex: 1, venue: "paper" };

// Every client method, and where a method has optional arguments, the variants that decide whether a key
// is left out, sent as null, or the whole params become null.
const table: Row[] = [
  ["ping", [], "ping", null],
  ["agentStatus", [], "agent.status", null],
  ["startAgent", ["a1"], "agent.start", { agentId: "a1" }],
  [
    "startAgent",
    ["a1", "user", { why: "now" }],
    "agent.start",
    { agentId: "a1", trigger: "user", payload: { why: "now" } },
  ],
  ["startAgent", ["a1", undefined, null], "agent.start", { agentId: "a1", payload: null }],
  ["agentResults", [], "agent.results", null],
  ["agentResults", [undefined, "a1"], "agent.results", { agentId: "a1" }],
  ["agentResults", [20, "a1"], "agent.results", { limit: 20, agentId: "a1" }],
  ["agentUsage", [], "agent.usage", null],
  ["listMarkets", [], "markets.list", null],
  ["listMarkets", [null], "markets.list", null],
  ["listMarkets", [{ agentId: "a1" }], "markets.list", { agentId: "a1" }],
  ["topicDomains", [["crypto", "sports"]], "topics.domains", { domains: ["crypto", "sports"] }],
  ["listOrders", [], "orders.list", null],
  ["listOrders", [undefined, "a1"], "orders.list", { agentId: "a1" }],
  ["listOrders", [50], "orders.list", { limit: 50 }],
  ["pageOrders", [], "orders.page", null],
  ["pageOrders", [{}], "orders.page", null],
  ["pageOrders", [null], "orders.page", null],
  [
    "pageOrders",
    [{ agentId: "a1", limit: 25, offset: 50, state: "blocked" }],
    "orders.page",
    { agentId: "a1", limit: 25, offset: 50, state: "blocked" },
  ],
  ["listPositions", [], "positions.list", null],
  ["listPositions", ["a1"], "positions.list", { agentId: "a1" }],
  ["flattenPositions", ["a1"], "positions.flatten", { agentId: "a1" }],
  [
    "closePosition",
    [{ agentId: "a1", marketId: "m1", outcome: "Yes", tokenId: "t1" }],
    "position.close",
    { agentId: "a1", marketId: "m1", outcome: "Yes", tokenId: "t1" },
  ],
  ["listJudgments", [], "judgments.list", null],
  ["listJudgments", [{ limit: 10, agentId: "a1" }], "judgments.list", { limit: 10, agentId: "a1" }],
  ["listTraceRuns", [], "trace.listRuns", null],
  ["listTraceRuns", [{ limit: 5 }], "trace.listRuns", { limit: 5 }],
  ["getTraceRun", ["r1"], "trace.getRun", { runId: "r1" }],
  ["traceForOrder", ["c1"], "trace.forOrder", { clientOrderId: "c1" }],
  ["getConfig", [], "config.get", null],
  ["setLlmConfig", [{ vendor: "v", model: "m" }], "config.setLlm", { vendor: "v", model: "m" }],
  ["testLlm", [], "config.testLlm", null],
  ["testLlm", ["a1"], "config.testLlm", { agentId: "a1" }],
  ["testSources", [], "config.testSources", null],
  ["getTradingConfig", [], "config.getTrading", null],
  ["getOutputLanguage", [], "config.getOutputLanguage", null],
  ["setOutputLanguage", ["zh-TW"], "config.setOutputLanguage", { language: "zh-TW" }],
  ["getBillingChain", [], "config.getBillingChain", null],
  ["setBillingChain", [{ chainId: 97 }], "config.setBillingChain", { chainId: 97 }],
  ["setTradingConfig", [{ trading: {} }], "config.setTrading", { trading: {} }],
  ["setAccount", [{ reserveUsd: 5 }], "config.setAccount", { reserveUsd: 5 }],
  ["getSkillsConfig", [], "config.getSkills", null],
  ["setSkillsConfig", [{ disabled: ["s1"] }], "config.setSkills", { disabled: ["s1"] }],
  ["getSourcesConfig", [], "config.getSources", null],
  ["setSourcesConfig", [{ sources: [] }], "config.setSources", { sources: [] }],
  ["getAutonomyConfig", ["a1"], "config.getAutonomy", { agentId: "a1" }],
  ["setAutonomyConfig", [{ agentId: "a1" }], "config.setAutonomy", { agentId: "a1" }],
  ["getAgents", [], "config.getAgents", null],
  ["agentTemplate", ["a2", 2], "config.agentTemplate", { agentId: "a2", walletIndex: 2 }],
  ["agentTemplate", ["a2", 2, "paper"], "config.agentTemplate", { agentId: "a2", walletIndex: 2, venue: "paper" }],
  ["getWalletAssignments", [], "config.getWalletAssignments", null],
  ["setAgents", [{ agents: [agent] }], "config.setAgents", { agents: [agent] }],
  ["getFsWriteRoots", [], "config.getFsWriteRoots", null],
  ["setFsWriteRoot", ["/data/out", false], "config.setFsWriteRoot", { path: "/data/out", allowed: false }],
  ["getPaperConfig", [], "config.getPaper", null],
  ["setPaperConfig", [{ baseUrl: "https://p" }], "config.setPaper", { baseUrl: "https://p" }],
  ["getPredictFunConfig", [], "config.getPredictfun", null],
  ["getPolymarketConfig", [], "config.getPolymarket", null],
  ["setPredictFunConfig", [{ apiKey: "k" }], "config.setPredictfun", { apiKey: "k" }],
  [
    "setPredictFunConfig",
    [{ network: "testnet", baseUrl: "https://api-testnet.example" }],
    "config.setPredictfun",
    { network: "testnet", baseUrl: "https://api-testnet.example" },
  ],
  ["setAgentVenue", ["a1", "polymarket"], "agents.setVenue", { agentId: "a1", venue: "polymarket" }],
  ["setAgentStrategy", ["a1", { skill: "s" }], "agents.setStrategy", { agentId: "a1", strategy: { skill: "s" } }],
  ["setAgentStrategy", ["a1", null], "agents.setStrategy", { agentId: "a1", strategy: null }],
  ["setAgentEnabled", ["a1", true], "agents.setEnabled", { agentId: "a1", enabled: true }],
  ["setAgentHidden", ["a1", false], "agents.setHidden", { agentId: "a1", hidden: false }],
  ["removeAgent", ["a1"], "agents.remove", { agentId: "a1" }],
  ["clearStrategyState", ["a1", "s"], "agents.clearStrategyState", { agentId: "a1", skill: "s" }],
  ["strategyStatus", ["a1"], "agents.strategyStatus", { agentId: "a1" }],
  ["stopAutonomy", [], "autonomy.stop", null],
  ["stopAutonomy", ["a1"], "autonomy.stop", { agentId: "a1" }],
  ["resumeAutonomy", [], "autonomy.resume", null],
  ["resumeAutonomy", ["a1"], "autonomy.resume", { agentId: "a1" }],
  ["autonomyStatus", [], "autonomy.status", null],
  ["listSkills", [], "skills.list", null],
  ["skillStrategyFacts", ["s"], "skills.strategyFacts", { name: "s" }],
  ["browseSkills", [], "skills.browse", null],
  [
    "installSkill",
    [{ source: "git", url: "https://g", dryRun: true }],
    "skills.install",
    { source: "git", url: "https://g", dryRun: true },
  ],
  ["removeSkill", ["s"], "skills.remove", { name: "s" }],
  ["grantSkillExec", ["s"], "skills.grantExec", { name: "s" }],
  ["grantSkillExec", ["s", false], "skills.grantExec", { name: "s" }],
  ["grantSkillExec", ["s", true], "skills.grantExec", { name: "s", dryRun: true }],
  ["revokeSkillExec", ["s"], "skills.revokeExec", { name: "s" }],
  ["setSkillRunAllow", ["s", true], "skills.setRunAllow", { name: "s", allowed: true }],
  ["setSkillExecutorLimits", [{ timeoutMs: 5 }], "skills.setExecutorLimits", { timeoutMs: 5 }],
  ["skillRuns", [], "skills.runs", null],
  ["skillRuns", [{ limit: 3 }], "skills.runs", { limit: 3 }],
  ["beginSubscriptionLogin", [], "auth.beginSubscription", null],
  ["loginStatus", [], "auth.status", null],
  ["submitLoginCode", ["123"], "auth.submitCode", { code: "123" }],
  ["authProviders", [], "auth.providers", null],
  ["authBegin", ["p1"], "auth.begin", { providerId: "p1" }],
  ["authBegin", ["p1", false], "auth.begin", { providerId: "p1" }],
  ["authBegin", ["p1", true], "auth.begin", { providerId: "p1", deviceCode: true }],
  ["authPoll", [], "auth.poll", null],
  ["authSubmitCode", ["123"], "auth.submitCode", { code: "123" }],
  ["authSubmitApiKey", ["p1", "sk"], "auth.submitApiKey", { providerId: "p1", key: "sk" }],
  [
    "authSubmitApiKey",
    ["p1", "sk", "https://llm", "chat"],
    "auth.submitApiKey",
    { providerId: "p1", key: "sk", baseURL: "https://llm", wire: "chat" },
  ],
  ["authList", [], "auth.list", null],
  ["listModels", ["c1"], "auth.models", { credId: "c1" }],
  ["authSelect", ["c1", "m"], "auth.select", { credId: "c1", model: "m" }],
  ["authRemove", ["c1"], "auth.remove", { credId: "c1" }],
  ["authCancel", [], "auth.cancel", null],
  ["accountStatus", [], "account.status", null],
  ["accountLogin", [], "account.login", null],
  ["accountLogin", [{ asWallet0: true }], "account.login", { asWallet0: true }],
  ["accountLogout", [], "account.logout", null],
  ["accountRedeem", ["CODE"], "account.redeem", { code: "CODE" }],
  ["accountBalance", [], "account.balance", null],
  ["accountUsage", [], "account.usage", null],
  ["accountUsage", [{ since: 1, group: "day" }], "account.usage", { since: 1, group: "day" }],
  ["accountPricing", [], "account.pricing", null],
  ["accountPurchase", ["sku1"], "account.purchase", { sku: "sku1" }],
  ["accountPurchases", [], "account.purchases", null],
  ["accountPayerFunds", [], "account.payerFunds", null],
  ["accountPurchaseStatus", ["i1"], "account.purchaseStatus", { intentId: "i1" }],
  ["pointsBalance", [], "points.balance", null],
  ["pointsLedger", [], "points.ledger", null],
  ["referralCode", [], "referral.code", null],
  ["referralBind", ["ABC123"], "referral.bind", { inviteCode: "ABC123" }],
  ["referralBinding", [], "referral.binding", null],
  ["sourcesUsage", [], "sources.usage", null],
  ["sourcesUsage", ["a1"], "sources.usage", { agentId: "a1" }],
  ["pendingApprovals", [], "approval.pending", null],
  ["resolveApproval", ["ap1", "deny"], "approval.resolve", { id: "ap1", decision: "deny" }],
  [
    "resolveApproval",
    ["ap1", "allow-once", "user:gui"],
    "approval.resolve",
    { id: "ap1", decision: "allow-once", by: "user:gui" },
  ],
  ["pendingQuestions", [], "question.pending", null],
  ["resolveQuestion", ["q1", { freeform: "why" }], "question.resolve", { id: "q1", freeform: "why" }],
  [
    "resolveQuestion",
    ["q1", { freeform: "x", selectedIndex: 0, extra: 1 }, "user:gui"],
    "question.resolve",
    { id: "q1", selectedIndex: 0, freeform: "x", by: "user:gui" },
  ],
  ["walletStatus", [], "wallet.status", null],
  ["beginCreateWallet", [], "wallet.beginCreate", null],
  ["beginImportWallet", ["w1 w2"], "wallet.beginImport", { mnemonic: "w1 w2" }],
  ["completeWallet", [{ 3: "w3" }, "pass"], "wallet.complete", { answers: { 3: "w3" }, passphrase: "pass" }],
  ["unlockWallet", ["pass", null], "wallet.unlock", { passphrase: "pass", sessionTtlMs: null }],
  ["unlockWallet", ["pass"], "wallet.unlock", { passphrase: "pass" }],
  ["lockWallet", [], "wallet.lock", null],
  ["importWalletDirect", ["w1 w2", "pass"], "wallet.importDirect", { mnemonic: "w1 w2", passphrase: "pass" }],
  ["exportWallet", ["pass"], "wallet.export", { passphrase: "pass" }],
  ["adoptLegacyBackupFlag", [], "wallet.adoptLegacyBackupFlag", null],
  ["deleteWallet", ["pass"], "wallet.delete", { passphrase: "pass" }],
  ["factoryReset", [], "wallet.factoryReset", { confirm: "factory-reset" }],
  ["cancelFactoryReset", [], "wallet.cancelFactoryReset", null],
  [
    "backupExport",
    [{ directory: "/b", passphrase: "p", includeHistory: true, includeKeystore: false }],
    "wallet.backupExport",
    { directory: "/b", passphrase: "p", includeHistory: true, includeKeystore: false },
  ],
  ["backupInspect", ["/b/x.tvbackup"], "wallet.backupInspect", { path: "/b/x.tvbackup" }],
  [
    "backupRestore",
    ["/b/x.tvbackup", "p"],
    "wallet.backupRestore",
    { path: "/b/x.tvbackup", passphrase: "p", confirm: "restore-backup" },
  ],
  ["cancelBackupRestore", [], "wallet.cancelBackupRestore", null],
  ["backupStatus", [], "wallet.backupStatus", null],
  ["ackRestoreReport", [], "wallet.ackRestoreReport", null],
  ["changePassphrase", ["old", "newer"], "wallet.changePassphrase", { oldPassphrase: "old", newPassphrase: "newer" }],
  ["transferQuote", [0], "wallet.transferQuote", { wallet: 0 }],
  [
    "transfer",
    [{ passphrase: "p", wallet: 0, to: "0xto", asset: "native", amountAtomic: "1" }],
    "wallet.transfer",
    { passphrase: "p", wallet: 0, to: "0xto", asset: "native", amountAtomic: "1" },
  ],
  ["transferHistory", [], "wallet.transfers", null],
  ["transferHistory", [10], "wallet.transfers", { limit: 10 }],
  ["swapQuote", [{ wallet: 0, amountInWei: "5" }], "wallet.swapQuote", { wallet: 0, amountInWei: "5" }],
  [
    "swap",
    [{ passphrase: "p", wallet: 0, amountInWei: "5", minAmountOutAtomic: "4" }],
    "wallet.swap",
    { passphrase: "p", wallet: 0, amountInWei: "5", minAmountOutAtomic: "4" },
  ],
  ["swapHistory", [], "wallet.swaps", null],
  ["swapHistory", [10], "wallet.swaps", { limit: 10 }],
  ["polymarketAccount", [], "polymarket.account", null],
  ["polymarketAccount", [{ walletIndex: 2 }], "polymarket.account", { walletIndex: 2 }],
  ["polymarketDepositInfo", [{ agentId: "a1" }], "polymarket.depositInfo", { agentId: "a1" }],
  ["polymarketDepositStatus", ["0xdep"], "polymarket.depositStatus", { evmDepositAddress: "0xdep" }],
  ["polymarketSetup", [null], "polymarket.setup", null],
  ["polymarketProbe", ["m1"], "polymarket.probe", { marketId: "m1" }],
  ["polymarketProbe", ["m1", { agentId: "a1", marketId: "m2" }], "polymarket.probe", { marketId: "m2", agentId: "a1" }],
  ["polymarketRedeemableSummary", [], "polymarket.redeemableSummary", null],
  ["polymarketRedeemableSummary", ["a1"], "polymarket.redeemableSummary", { agentId: "a1" }],
  ["polymarketRedeem", [], "polymarket.redeem", null],
  ["polymarketRedeem", ["a1"], "polymarket.redeem", { agentId: "a1" }],
  ["polymarketWallets", [], "polymarket.wallets", null],
  ["polymarketSetRelayerKey", [{ key: "", walletIndex: 1 }], "polymarket.setRelayerKey", { key: "", walletIndex: 1 }],
  ["predictFunStatus", [], "predictfun.status", null],
  ["predictFunApprovals", [{ walletIndex: 1 }], "predictfun.approvals", { walletIndex: 1 }],
  ["predictFunApprove", [], "predictfun.approve", null],
  ["predictFunPositions", [{ agentId: "a1" }], "predictfun.positions", { agentId: "a1" }],
  ["predictFunRedeem", [{ agentId: "a1" }], "predictfun.redeem", { agentId: "a1" }],
  ["predictFunAccount", [{ agentId: "a1" }], "predictfun.account", { agentId: "a1" }],
  ["paperStatus", [], "paper.status", null],
  ["paperAccount", [{ walletIndex: 0 }], "paper.account", { walletIndex: 0 }],
  ["paperRegister", [{ agentId: "a1" }], "paper.register", { agentId: "a1" }],
  ["venueActivity", [{ agentId: "a1", limit: 50 }], "venue.activity", { agentId: "a1", limit: 50 }],
  ["venueOpenOrders", [], "venue.openOrders", null],
  [
    "venueOrderStatuses",
    [{ agentId: "a1", venueOrderIds: ["o1"] }],
    "venue.orderStatuses",
    { agentId: "a1", venueOrderIds: ["o1"] },
  ],
  ["venueWallets", [], "venue.wallets", null],
  ["pnlSeries", [{ sinceMs: 0, bucketMs: 3_600_000 }], "pnl.series", { sinceMs: 0, bucketMs: 3_600_000 }],
  ["clearCache", [], "maintenance.clearCache", null],
  ["cacheStatus", [], "maintenance.cacheStatus", null],
  ["chatSend", ["supervisor", "hello"], "chat.send", { target: "supervisor", text: "hello" }],
  ["chatSend", ["a1", "hello", "t1"], "chat.send", { target: "a1", threadId: "t1", text: "hello" }],
  ["chatSessions", [], "chat.sessions", null],
  ["chatSessions", ["a1"], "chat.sessions", { target: "a1" }],
  ["chatHistory", ["t1"], "chat.history", { threadId: "t1" }],
  ["chatHistory", ["t1", 200], "chat.history", { threadId: "t1", limit: 200 }],
  ["chatNew", ["a1"], "chat.new", { target: "a1" }],
  ["chatNew", ["a1", "Plan"], "chat.new", { target: "a1", title: "Plan" }],
  ["chatStop", ["t1"], "chat.stop", { threadId: "t1" }],
  ["chatSearch", ["btc"], "chat.search", { query: "btc" }],
  ["chatSearch", ["btc", "a1", 5], "chat.search", { query: "btc", target: "a1", limit: 5 }],
  ["chatArchive", ["t1"], "chat.archive", { threadId: "t1" }],
  ["chatRename", ["t1", "New"], "chat.rename", { threadId: "t1", title: "New" }],
  ["chatRetry", ["t1"], "chat.retry", { threadId: "t1" }],
  ["chatRetry", ["t1", "again"], "chat.retry", { threadId: "t1", text: "again" }],
  ["chatGetAutoApprove", [], "chat.getAutoApprove", null],
  ["chatSetAutoApprove", [true], "chat.setAutoApprove", { enabled: true }],
  ["memoryList", [], "memory.list", null],
  ["memoryList", ["a1"], "memory.list", { agentId: "a1" }],
  ["memoryRemove", [{ id: "mem1" }], "memory.remove", { id: "mem1" }],
  ["usageSummary", [], "usage.summary", null],
  ["eventsSubscribe", [], "events.subscribe", null],
];

function recordingClient() {
  const sent: { method: string; params: unknown }[] = [];
  const client = new SidecarClient(async (method, params) => {
    sent.push({ method, params });
    return { answeredFor: method };
  });
  return { client, sent };
}

describe("SidecarClient method table", () => {
  it.each(table)("%s(%j) calls %s with %j", async (clientMethod, args, runtimeMethod, params) => {
    const { client, sent } = recordingClient();
    const method = client[clientMethod] as (...a: unknown[]) => Promise<unknown>;
    await expect(method.apply(client, args)).resolves.toEqual({ answeredFor: runtimeMethod });
    expect(sent).toHaveLength(1);
    expect(sent[0]!.method).toBe(runtimeMethod);
    // Strict: a key holding undefined is not the same as a key left out.
    expect(sent[0]!.params).toStrictEqual(params);
    if (params !== null) expect(Object.keys(sent[0]!.params as object)).toEqual(Object.keys(params as object));
  });

  it("covers every client method, 163 of them for 162 runtime methods", () => {
    const clientMethods = Object.getOwnPropertyNames(SidecarClient.prototype).filter(
      (name) => name !== "constructor" && name !== "call",
    );
    expect(new Set(table.map(([name]) => name))).toEqual(new Set(clientMethods));
    expect(clientMethods).toHaveLength(163);
    expect(new Set(table.map(([, , runtime]) => runtime)).size).toBe(162);
  });

  it("sends a fresh params object each time, never the caller's argument list", async () => {
    const { client, sent } = recordingClient();
    await client.chatSend("a1", "one");
    await client.chatSend("a1", "two", "t9");
    expect(sent.map((s) => s.params)).toStrictEqual([
      { target: "a1", text: "one" },
      { target: "a1", threadId: "t9", text: "two" },
    ]);
  });
});

describe("SidecarClient.call", () => {
  it.each([
    ["a host text", "sidecar connection closed"],
    ["an error object", new Error("wallet is locked — unlock first")],
  ])("passes %s through untouched", async (_label, reason) => {
    const client = new SidecarClient(async () => {
      throw reason;
    });
    await expect(client.walletStatus()).rejects.toBe(reason);
  });

  it("returns the result unchanged", async () => {
    const answer = { agents: [], warnings: [], activation: { hot: true } };
    const client = new SidecarClient(async () => answer);
    await expect(client.setAgents({ agents: [] })).resolves.toBe(answer);
  });
});

it("holds the fixed texts the runtime and the chat rely on", () => {
  expect([factoryResetConfirmWord, restoreConfirmWord, writeRootRefusalMarker]).toEqual([
    "factory-reset",
    "restore-backup",
    "is outside every configured write root (",
  ]);
});
