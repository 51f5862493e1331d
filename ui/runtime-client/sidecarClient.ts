// The one object through which views call the agent runtime: one method per runtime call. A method only
// builds its params and hands them to `call`; nothing is checked, cached, retried or mapped, and every
// result and rejection comes back exactly as the transport gave it.

import type { SidecarTransport } from "./transport";
import type * as T from "./types";

/** Sent as `confirm` by `factoryReset`; fixed here, never typed by the user. */
export const factoryResetConfirmWord = "factory-reset";
/** Sent as `confirm` by `backupRestore`; fixed here, never typed by the user. */
export const restoreConfirmWord = "restore-backup";
/** Part of a tool error that marks a file write outside the allowed folders (found after a blank). */
export const writeRootRefusalMarker = "is outside every configured write root (";

export type Params = Record<string, unknown> | null;
type Query = Record<string, unknown>;

// A key whose value was not given is never sent: the runtime sees it absent, not null.
function given(entries: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(entries)) if (value !== undefined) out[key] = value;
  return out;
}

/** "one key, then or null": null when the argument is not given. */
function oneKeyOrNull(key: string, value: unknown): Params {
  return value === undefined ? null : { [key]: value };
}

/** "keys or null": the optional keys that were given, or null when none was. */
function keysOrNull(entries: Record<string, unknown>): Params {
  const out = given(entries);
  return Object.keys(out).length === 0 ? null : out;
}

/** "object or null": the caller's object, or null when there is none. */
function objectOrNull(value: object | null | undefined): Params {
  return (value ?? null) as Params;
}

export type OrderPageQuery = {
  agentId?: string;
  limit?: number;
  offset?: number;
  state?: T.OrderState;
  since?: number;
  until?: number;
};

export type SkillInstallRequest = {
  source: "path" | "git" | "trevisk";
  path?: string;
  url?: string;
  ref?: string;
  dryRun?: boolean;
  expectName?: string;
  force?: boolean;
};

export class SidecarClient {
  readonly #transport: SidecarTransport;

  constructor(transport: SidecarTransport) {
    this.#transport = transport;
  }

  /** The single entry every method goes through. */
  call<R = unknown>(method: string, params: Params): Promise<R> {
    return this.#transport(method, params) as Promise<R>;
  }

  // ---- ping, agent -------------------------------------------------------------------------------
  ping() {
    return this.call("ping", null);
  }
  agentStatus() {
    return this.call<T.AgentStatus[]>("agent.status", null);
  }
  startAgent(agentId: string, trigger?: string, payload?: unknown) {
    return this.call("agent.start", given({ agentId, trigger, payload }));
  }
  agentResults(limit?: number, agentId?: string) {
    return this.call<T.RunResult[]>("agent.results", keysOrNull({ limit, agentId }));
  }
  agentUsage() {
    return this.call("agent.usage", null);
  }

  // ---- markets, topics, orders, positions --------------------------------------------------------
  listMarkets(query?: { limit?: number; agentId?: string } | null) {
    return this.call<T.Market[]>("markets.list", objectOrNull(query));
  }
  topicDomains(domains: string[]) {
    return this.call<T.TopicDomain[]>("topics.domains", given({ domains }));
  }
  listOrders(limit?: number, agentId?: string) {
    return this.call<T.OrderReceipt[]>("orders.list", keysOrNull({ limit, agentId }));
  }
  pageOrders(query?: OrderPageQuery | null) {
    return this.call<T.OrderPage>("orders.page", query && Object.keys(query).length > 0 ? query : null);
  }
  listPositions(agentId?: string) {
    return this.call<T.Position[]>("positions.list", oneKeyOrNull("agentId", agentId));
  }
  flattenPositions(agentId: string) {
    return this.call<T.FlattenResult>("positions.flatten", given({ agentId }));
  }
  closePosition(request: T.ClosePositionRequest) {
    return this.call<T.OrderReceipt>("position.close", request);
  }
  listJudgments(query?: { limit?: number; agentId?: string } | null) {
    return this.call<T.Judgment[]>("judgments.list", objectOrNull(query));
  }

  // ---- traces -------------------------------------------------------------------------------------
  listTraceRuns(query?: { limit?: number } | null) {
    return this.call<T.TraceRunSummary[]>("trace.listRuns", objectOrNull(query));
  }
  getTraceRun(runId: string) {
    return this.call<T.TraceRun | null>("trace.getRun", given({ runId }));
  }
  traceForOrder(clientOrderId: string) {
    return this.call<T.TraceRunSummary | null>("trace.forOrder", given({ clientOrderId }));
  }

  // ---- config -------------------------------------------------------------------------------------
  getConfig() {
    return this.call("config.get", null);
  }
  setLlmConfig(config: Query) {
    return this.call("config.setLlm", config);
  }
  testLlm(agentId?: string) {
    return this.call<T.LlmTestResult>("config.testLlm", oneKeyOrNull("agentId", agentId));
  }
  testSources() {
    return this.call("config.testSources", null);
  }
  getTradingConfig() {
    return this.call("config.getTrading", null);
  }
  getOutputLanguage() {
    return this.call("config.getOutputLanguage", null);
  }
  setOutputLanguage(language: string) {
    return this.call("config.setOutputLanguage", given({ language }));
  }
  getBillingChain() {
    return this.call<T.BillingChainConfig>("config.getBillingChain", null);
  }
  setBillingChain(config: Query) {
    return this.call("config.setBillingChain", config);
  }
  setTradingConfig(config: Query) {
    return this.call("config.setTrading", config);
  }
  setAccount(settings: T.AccountSettings) {
    return this.call<T.AccountStatus>("config.setAccount", settings);
  }
  getSkillsConfig() {
    return this.call("config.getSkills", null);
  }
  setSkillsConfig(config: { disabled: string[] }) {
    return this.call("config.setSkills", config);
  }
  getSourcesConfig() {
    return this.call<T.SourcesConfig>("config.getSources", null);
  }
  setSourcesConfig(config: { sources: unknown[] }) {
    return this.call("config.setSources", config);
  }
  getAutonomyConfig(agentId: string) {
    return this.call("config.getAutonomy", given({ agentId }));
  }
  setAutonomyConfig(config: Query) {
    return this.call("config.setAutonomy", config);
  }
  getAgents() {
    return this.call<T.AgentConfig[]>("config.getAgents", null);
  }
  agentTemplate(agentId: string, walletIndex: number, venue?: T.VenueId) {
    return this.call<T.AgentConfig>("config.agentTemplate", given({ agentId, walletIndex, venue }));
  }
  getWalletAssignments() {
    return this.call<T.WalletAssignment[]>("config.getWalletAssignments", null);
  }
  setAgents(request: { agents: T.AgentConfig[] }) {
    return this.call<T.SetAgentsResult>("config.setAgents", request);
  }
  getFsWriteRoots() {
    return this.call("config.getFsWriteRoots", null);
  }
  setFsWriteRoot(path: string, allowed: boolean) {
    return this.call("config.setFsWriteRoot", given({ path, allowed }));
  }
  getPaperConfig() {
    return this.call<T.PaperConfig>("config.getPaper", null);
  }
  setPaperConfig(config: T.PaperConfig) {
    return this.call("config.setPaper", config);
  }
  getPredictFunConfig() {
    return this.call<T.PredictFunConfig>("config.getPredictfun", null);
  }
  getPolymarketConfig() {
    return this.call("config.getPolymarket", null);
  }
  setPredictFunConfig(config: { network?: string; baseUrl?: string; apiKey?: string }) {
    return this.call("config.setPredictfun", config);
  }

  // ---- agents, autonomy ---------------------------------------------------------------------------
  setAgentVenue(agentId: string, venue: T.VenueId) {
    return this.call<T.SetVenueResult>("agents.setVenue", given({ agentId, venue }));
  }
  setAgentStrategy(agentId: string, strategy: T.StrategyBinding | null) {
    return this.call<T.SetStrategyResult>("agents.setStrategy", given({ agentId, strategy }));
  }
  setAgentEnabled(agentId: string, enabled: boolean) {
    return this.call<T.SetEnabledResult>("agents.setEnabled", given({ agentId, enabled }));
  }
  setAgentHidden(agentId: string, hidden: boolean) {
    return this.call<T.SetHiddenResult>("agents.setHidden", given({ agentId, hidden }));
  }
  removeAgent(agentId: string) {
    return this.call("agents.remove", given({ agentId }));
  }
  clearStrategyState(agentId: string, skill: string) {
    return this.call("agents.clearStrategyState", given({ agentId, skill }));
  }
  strategyStatus(agentId: string) {
    return this.call<T.StrategyStatus>("agents.strategyStatus", given({ agentId }));
  }
  stopAutonomy(agentId?: string) {
    return this.call("autonomy.stop", oneKeyOrNull("agentId", agentId));
  }
  resumeAutonomy(agentId?: string) {
    return this.call("autonomy.resume", oneKeyOrNull("agentId", agentId));
  }
  autonomyStatus() {
    return this.call<T.AutonomyStatus>("autonomy.status", null);
  }

  // ---- skills -------------------------------------------------------------------------------------
  listSkills() {
    return this.call<{ skills: T.SkillInfo[] }>("skills.list", null);
  }
  skillStrategyFacts(name: string) {
    return this.call<T.StrategyFacts>("skills.strategyFacts", given({ name }));
  }
  browseSkills() {
    return this.call("skills.browse", null);
  }
  installSkill(request: SkillInstallRequest) {
    return this.call("skills.install", request);
  }
  removeSkill(name: string) {
    return this.call("skills.remove", given({ name }));
  }
  grantSkillExec(name: string, dryRun?: boolean) {
    return this.call("skills.grantExec", given({ name, dryRun: dryRun === true ? true : undefined }));
  }
  revokeSkillExec(name: string) {
    return this.call("skills.revokeExec", given({ name }));
  }
  setSkillRunAllow(name: string, allowed: boolean) {
    return this.call("skills.setRunAllow", given({ name, allowed }));
  }
  setSkillExecutorLimits(limits: Query) {
    return this.call("skills.setExecutorLimits", limits);
  }
  skillRuns(query?: { limit?: number } | null) {
    return this.call("skills.runs", objectOrNull(query));
  }

  // ---- model credentials --------------------------------------------------------------------------
  beginSubscriptionLogin() {
    return this.call("auth.beginSubscription", null);
  }
  loginStatus() {
    return this.call("auth.status", null);
  }
  submitLoginCode(code: string) {
    return this.call("auth.submitCode", given({ code }));
  }
  authProviders() {
    return this.call("auth.providers", null);
  }
  authBegin(providerId: string, deviceCode?: boolean) {
    return this.call("auth.begin", given({ providerId, deviceCode: deviceCode === true ? true : undefined }));
  }
  authPoll() {
    return this.call("auth.poll", null);
  }
  authSubmitCode(code: string) {
    return this.call("auth.submitCode", given({ code }));
  }
  authSubmitApiKey(providerId: string, key: string, baseURL?: string, wire?: string) {
    return this.call("auth.submitApiKey", given({ providerId, key, baseURL, wire }));
  }
  authList() {
    return this.call<T.AuthAccount[]>("auth.list", null);
  }
  listModels(credId: string) {
    return this.call<T.ModelList>("auth.models", given({ credId }));
  }
  authSelect(credId: string, model: string) {
    return this.call("auth.select", given({ credId, model }));
  }
  authRemove(credId: string) {
    return this.call("auth.remove", given({ credId }));
  }
  authCancel() {
    return this.call("auth.cancel", null);
  }

  // ---- account, points, referral ------------------------------------------------------------------
  accountStatus() {
    return this.call<T.AccountStatus>("account.status", null);
  }
  accountLogin(options?: { asWallet0: true } | null) {
    return this.call("account.login", objectOrNull(options));
  }
  accountLogout() {
    return this.call("account.logout", null);
  }
  accountRedeem(code: string) {
    return this.call<T.RedeemResult>("account.redeem", given({ code }));
  }
  accountBalance() {
    return this.call<T.AccountBalance>("account.balance", null);
  }
  accountUsage(query?: T.AccountUsageQuery | null) {
    return this.call<T.UsageReport>("account.usage", objectOrNull(query));
  }
  accountPricing() {
    return this.call<T.Pricing>("account.pricing", null);
  }
  accountPurchase(sku: string) {
    return this.call<T.Purchase>("account.purchase", given({ sku }));
  }
  accountPurchases() {
    return this.call<T.Purchase[]>("account.purchases", null);
  }
  accountPayerFunds() {
    return this.call<T.PayerFunds>("account.payerFunds", null);
  }
  accountPurchaseStatus(intentId: string) {
    return this.call<T.PurchaseStatus>("account.purchaseStatus", given({ intentId }));
  }
  pointsBalance() {
    return this.call<T.PointsBalance>("points.balance", null);
  }
  pointsLedger() {
    return this.call<T.PointsLedger>("points.ledger", null);
  }
  referralCode() {
    return this.call<{ inviteCode: string }>("referral.code", null);
  }
  referralBind(inviteCode: string) {
    return this.call<T.ReferralBindResult>("referral.bind", given({ inviteCode }));
  }
  referralBinding() {
    return this.call<T.ReferralBinding>("referral.binding", null);
  }

  // ---- sources, approvals, questions --------------------------------------------------------------
  sourcesUsage(agentId?: string) {
    return this.call("sources.usage", oneKeyOrNull("agentId", agentId));
  }
  pendingApprovals() {
    return this.call<T.PendingApproval[]>("approval.pending", null);
  }
  resolveApproval(id: string, decision: string, by?: string) {
    return this.call<{ ok: boolean }>("approval.resolve", given({ id, decision, by }));
  }
  pendingQuestions() {
    return this.call("question.pending", null);
  }
  resolveQuestion(id: string, answer: T.QuestionAnswer, by?: string) {
    const { selectedIndex, freeform } = answer ?? {};
    return this.call("question.resolve", given({ id, selectedIndex, freeform, by }));
  }

  // ---- wallet -------------------------------------------------------------------------------------
  walletStatus() {
    return this.call<T.WalletStatus>("wallet.status", null);
  }
  beginCreateWallet() {
    return this.call<T.WalletChallenge>("wallet.beginCreate", null);
  }
  beginImportWallet(mnemonic: string) {
    return this.call<T.WalletChallenge>("wallet.beginImport", given({ mnemonic }));
  }
  completeWallet(answers: Record<string, string>, passphrase: string) {
    return this.call("wallet.complete", given({ answers, passphrase }));
  }
  unlockWallet(passphrase: string, sessionTtlMs?: number | null) {
    return this.call<{ unlocked: boolean }>("wallet.unlock", given({ passphrase, sessionTtlMs }));
  }
  lockWallet() {
    return this.call("wallet.lock", null);
  }
  importWalletDirect(mnemonic: string, passphrase: string) {
    return this.call("wallet.importDirect", given({ mnemonic, passphrase }));
  }
  exportWallet(passphrase: string) {
    return this.call<{ mnemonic: string }>("wallet.export", given({ passphrase }));
  }
  adoptLegacyBackupFlag() {
    return this.call<{ adopted: boolean }>("wallet.adoptLegacyBackupFlag", null);
  }
  deleteWallet(passphrase: string) {
    return this.call("wallet.delete", given({ passphrase }));
  }
  factoryReset() {
    return this.call("wallet.factoryReset", { confirm: factoryResetConfirmWord });
  }
  cancelFactoryReset() {
    return this.call("wallet.cancelFactoryReset", null);
  }
  backupExport(request: T.BackupExportRequest) {
    return this.call("wallet.backupExport", request);
  }
  backupInspect(path: string) {
    return this.call<T.BackupManifest>("wallet.backupInspect", given({ path }));
  }
  backupRestore(path: string, passphrase: string) {
    return this.call("wallet.backupRestore", given({ path, passphrase, confirm: restoreConfirmWord }));
  }
  cancelBackupRestore() {
    return this.call("wallet.cancelBackupRestore", null);
  }
  backupStatus() {
    return this.call<T.BackupStatus>("wallet.backupStatus", null);
  }
  ackRestoreReport() {
    return this.call("wallet.ackRestoreReport", null);
  }
  changePassphrase(oldPassphrase: string, newPassphrase: string) {
    return this.call("wallet.changePassphrase", given({ oldPassphrase, newPassphrase }));
  }
  transferQuote(wallet: number) {
    return this.call<T.TransferQuote>("wallet.transferQuote", given({ wallet }));
  }
  transfer(request: T.TransferRequest) {
    return this.call<T.TransferResult>("wallet.transfer", request);
  }
  transferHistory(limit?: number) {
    return this.call<T.TransferHistoryRow[]>("wallet.transfers", oneKeyOrNull("limit", limit));
  }
  swapQuote(request: T.SwapQuoteRequest) {
    return this.call<T.SwapQuote>("wallet.swapQuote", request);
  }
  swap(request: T.SwapRequest) {
    return this.call<T.SwapResult>("wallet.swap", request);
  }
  swapHistory(limit?: number) {
    return this.call<T.SwapHistoryRow[]>("wallet.swaps", oneKeyOrNull("limit", limit));
  }

  // ---- venues -------------------------------------------------------------------------------------
  polymarketAccount(target?: T.WalletTarget | null) {
    return this.call<T.PolymarketAccount>("polymarket.account", objectOrNull(target));
  }
  polymarketDepositInfo(target?: T.WalletTarget | null) {
    return this.call<T.PolymarketAccount>("polymarket.depositInfo", objectOrNull(target));
  }
  polymarketDepositStatus(evmDepositAddress: string) {
    return this.call("polymarket.depositStatus", given({ evmDepositAddress }));
  }
  polymarketSetup(target?: T.AgentTarget | null) {
    return this.call("polymarket.setup", objectOrNull(target));
  }
  polymarketProbe(marketId: string, extra?: Query) {
    return this.call("polymarket.probe", given({ marketId, ...extra }));
  }
  polymarketRedeemableSummary(agentId?: string) {
    return this.call<T.RedeemableSummary>("polymarket.redeemableSummary", oneKeyOrNull("agentId", agentId));
  }
  polymarketRedeem(agentId?: string) {
    return this.call<T.PolymarketRedeemResult>("polymarket.redeem", oneKeyOrNull("agentId", agentId));
  }
  polymarketWallets() {
    return this.call<T.PolymarketWallets>("polymarket.wallets", null);
  }
  polymarketSetRelayerKey(request: { key: string; walletIndex: number }) {
    return this.call("polymarket.setRelayerKey", request);
  }
  predictFunStatus() {
    return this.call("predictfun.status", null);
  }
  predictFunApprovals(target?: T.WalletTarget | null) {
    return this.call<T.PredictFunApprovals>("predictfun.approvals", objectOrNull(target));
  }
  predictFunApprove(target?: Query | null) {
    return this.call("predictfun.approve", objectOrNull(target));
  }
  predictFunPositions(target?: T.AgentTarget | null) {
    return this.call<T.PredictFunPositions>("predictfun.positions", objectOrNull(target));
  }
  predictFunRedeem(target?: T.AgentTarget | null) {
    return this.call<T.PredictFunRedeemResult>("predictfun.redeem", objectOrNull(target));
  }
  predictFunAccount(target?: T.WalletTarget | null) {
    return this.call<T.PredictFunAccount>("predictfun.account", objectOrNull(target));
  }
  paperStatus() {
    return this.call<T.PaperStatus>("paper.status", null);
  }
  paperAccount(target?: { walletIndex: number } | null) {
    return this.call<T.PaperAccount>("paper.account", objectOrNull(target));
  }
  paperRegister(target?: T.AgentTarget | null) {
    return this.call("paper.register", objectOrNull(target));
  }
  venueActivity(query?: { agentId: string; limit?: number } | null) {
    return this.call<T.VenueActivityRow[]>("venue.activity", objectOrNull(query));
  }
  venueOpenOrders(query?: T.AgentTarget | null) {
    return this.call<T.VenueOpenOrder[]>("venue.openOrders", objectOrNull(query));
  }
  venueOrderStatuses(query: { agentId: string; venueOrderIds: string[] }) {
    return this.call<T.VenueOrderStatus[]>("venue.orderStatuses", query);
  }
  venueWallets() {
    return this.call<T.VenueWallets>("venue.wallets", null);
  }
  pnlSeries(query: { agentId?: string; sinceMs: number; bucketMs: number }) {
    return this.call<T.PnlSeries>("pnl.series", query);
  }

  // ---- maintenance, chat, memory, usage, events ---------------------------------------------------
  clearCache() {
    return this.call("maintenance.clearCache", null);
  }
  cacheStatus() {
    return this.call("maintenance.cacheStatus", null);
  }
  chatSend(target: string, text: string, threadId?: string) {
    return this.call("chat.send", given({ target, threadId, text }));
  }
  chatSessions(target?: string) {
    return this.call("chat.sessions", oneKeyOrNull("target", target));
  }
  chatHistory(threadId: string, limit?: number) {
    return this.call("chat.history", given({ threadId, limit }));
  }
  chatNew(target: string, title?: string) {
    return this.call("chat.new", given({ target, title }));
  }
  chatStop(threadId: string) {
    return this.call("chat.stop", given({ threadId }));
  }
  chatSearch(query: string, target?: string, limit?: number) {
    return this.call("chat.search", given({ query, target, limit }));
  }
  chatArchive(threadId: string) {
    return this.call("chat.archive", given({ threadId }));
  }
  chatRename(threadId: string, title: string) {
    return this.call("chat.rename", given({ threadId, title }));
  }
  chatRetry(threadId: string, text?: string) {
    return this.call("chat.retry", given({ threadId, text }));
  }
  chatGetAutoApprove() {
    return this.call("chat.getAutoApprove", null);
  }
  chatSetAutoApprove(enabled: boolean) {
    return this.call("chat.setAutoApprove", given({ enabled }));
  }
  memoryList(agentId?: string) {
    return this.call("memory.list", oneKeyOrNull("agentId", agentId));
  }
  memoryRemove(request: Query) {
    return this.call("memory.remove", request);
  }
  usageSummary() {
    return this.call("usage.summary", null);
  }
  eventsSubscribe() {
    return this.call("events.subscribe", null);
  }
}
