// Records of the runtime's answers that the agent, wallet and account views read. Only the fields those
// views rely on are typed; the runtime may send more. Times are epoch milliseconds unless a field says
// it is a time text; amounts ending in `Uusd` are integer micro-USD; chain amounts are decimal integer
// texts in atomic units.

export type VenueId = "paper" | "polymarket" | "predictfun";
export type ApprovalMode = "manual" | "auto";

// ---- agents and configuration -------------------------------------------------------------------

export type StrategyBinding = { skill: string; params?: Record<string, unknown> };

export type AgentConfig = {
  agentId: string;
  name?: string;
  walletIndex: number;
  enabled: boolean;
  hidden?: boolean;
  venue: VenueId;
  approvalMode: ApprovalMode;
  disableAdvocate?: boolean;
  autoLimits: { maxOrderUsd: number; maxTotalExposureUsd: number; maxDailyOrders: number };
  exit: { maxAutoLossUsd: number };
  autonomy: {
    enabled: boolean;
    intervalMs: number;
    maxDailyRuns: number;
    maxDailyOrders: number;
    maxDailySpendUsd: number;
    maxDailyDiscoverySourceCalls: number;
  };
  research: { sourceIds: string[]; fetch: { enabled: boolean } };
  skills: string[];
  strategy?: StrategyBinding;
  llm?: { credId: string; model: string };
  instructions?: string;
};

/** The `activation` member of a change that may need a runtime restart; `hot` true means it is live. */
export type ActivationHint = { hot?: boolean };

export type ConfigWarning = string | { message?: string; [field: string]: unknown };

export type SetAgentsResult = { agents: AgentConfig[]; warnings: ConfigWarning[]; activation?: ActivationHint };
export type SetHiddenResult = { agentId: string; hidden: boolean; activation?: ActivationHint };
export type SetEnabledResult = { warnings?: string[] };
export type SetStrategyResult = { agent: AgentConfig; warnings: string[] };
export type SetVenueResult = { agent: AgentConfig; changed: boolean; warnings: string[] };
export type StrategyStatus = { bound: boolean; skill?: string; problem?: string };

export type AgentStatus = {
  agentId: string;
  status: string;
  lastRunAt: number | null;
  lastError: string | null;
};

export type RunUsage = { calls: number; inputTokens: number; outputTokens: number };
export type RunResult = {
  runId: string;
  agentId: string;
  at?: number;
  text: string;
  isError: boolean;
  silent: boolean;
  usage?: RunUsage;
};

export type WalletAssignment = { agentId: string; walletIndex: number; walletId?: string; at: number | string };
export type BillingChainConfig = { rpcUrl: string; chainId: number };
export type PaperConfig = { baseUrl: string };
export type PredictFunConfig = { hasApiKey: boolean };
export type SourceInfo = { id: string; enabled: boolean; [field: string]: unknown };
export type SourcesConfig = { sources: SourceInfo[] };
export type LlmTestResult = {
  ok: boolean;
  providerId: string;
  model: string;
  latencyMs: number;
  reply?: string;
  error?: string;
};

export type AutonomyStatus = {
  globalStopped: boolean;
  controllerStopped: boolean;
  /** `stateUnreadable` is absent while the agent's autonomy state is readable: "corrupt", or another text when it is missing. */
  agents: { agentId: string; stopped: boolean; stateUnreadable?: string }[];
};

// ---- markets, orders, positions ------------------------------------------------------------------

export type Market = { question: string; [field: string]: unknown };
export type TopicTag = { slug: string; label: string; activeEventsCount: number };
export type TopicDomain = { slug: string; label: string; tags: TopicTag[] };

export type OrderState = "submitted" | "blocked" | "rejected" | "failed";

export type OrderReceipt = {
  clientOrderId: string;
  at: number;
  state: OrderState;
  side: "BUY" | "SELL";
  outcome: string;
  sizeUsd: number;
  priceUsd: number;
  sizing?: string;
  orderType?: string;
  filledShares?: number;
  filledAvgPriceUsd?: number;
  marketId: string;
  question?: string;
  slug?: string;
  eventTitle?: string;
  shortTitle?: string;
  venue?: string;
  rationale?: string;
  gateReasons?: string[];
  gatewayCode?: string;
  error?: string;
  venueOrderId?: string;
  replay?: boolean;
  probability?: number;
  runId?: string;
};

export type OrderPage = {
  rows: OrderReceipt[];
  total: number;
  counts: Record<OrderState, number>;
};

export type Position = {
  marketId: string;
  tokenId: string;
  outcome: string;
  sharesHeld: number;
  avgEntryPriceUsd: number;
  currentPriceUsd: number;
  currentValueUsd: number;
  unrealizedPnlUsd: number;
  cashPnlUsd?: number;
  percentPnl?: number;
  redeemable?: boolean;
  question?: string;
  slug?: string;
  eventTitle?: string;
};

export type ClosePositionRequest = { agentId: string; marketId: string; outcome: string; tokenId: string };

export type FlattenResult = {
  agentId: string;
  disarmed: boolean;
  killed: boolean;
  closed: OrderReceipt[];
  failed: { error: string }[];
  redeemed: { ok: boolean; error?: string }[];
  skippedRedeemable: { reason: string }[];
  disarmError?: string;
  readError?: string;
  killError?: string;
};

export type Judgment = {
  marketId: string;
  question?: string;
  slug?: string;
  eventTitle?: string;
  shortTitle?: string;
  verdict: string;
  priceAtJudgment: number;
  probability?: number;
  reason?: string;
  citations?: unknown;
  evidence?: string[];
  judgedAt: number;
  runId?: string;
  clientOrderId?: string;
};

export type VenueActivityRow = {
  type: string;
  side?: string;
  outcome?: string;
  shares?: number;
  priceUsd?: number;
  amountUsd?: number;
  title?: string;
  slug?: string;
  eventSlug?: string;
  conditionId?: string;
  tokenId?: string;
  transactionHash?: string;
  at: number;
};

export type VenueOpenOrder = {
  orderId: string;
  tokenId: string;
  shares: number;
  price: number;
  sideSell: boolean;
  createdAtMs?: number;
};

export type VenueOrderStatus = { orderId: string; state: string; sharesFilled: number; sharesTotal: number };

export type VenueWallets = {
  wallets: { walletIndex: number; venues: VenueId[]; agentIds: string[]; orphaned: boolean }[];
  aggregateExposureCeilingUsd: number;
};

export type PnlSeries = {
  points: { t: number; cashFlowUsd: number; openValueUsd: number; openCostUsd: number }[];
  bucketMs: number;
  firstSampleAt: number | null;
  sharedWith: string[];
  uncoveredWallets: { walletIndex: number; venues: VenueId[]; reason: string }[];
  partialBuckets: number;
};

// ---- traces ---------------------------------------------------------------------------------------

export type TraceMessage = { seq: number; role: string; text: string; at: number };
export type TraceToolCall = {
  seq: number;
  toolCallId?: string;
  tool: string;
  input?: unknown;
  output?: unknown;
  ok?: boolean;
  error?: string;
  startedAt: number;
  endedAt?: number;
};
export type TraceSourceCall = {
  tool: string;
  source: string;
  detail?: string;
  responseBody?: string;
  responseBytes?: number;
  ok: boolean;
  error?: string;
  capturedAt: number;
};
export type AdvocateReview = {
  marketId: string;
  clientOrderId?: string;
  verdict: string;
  strength: number;
  arguments: string;
  parseError: boolean;
  at: number;
};
export type GateEvaluation = {
  marketId: string;
  clientOrderId?: string;
  proceed: boolean;
  edge?: number;
  calibratedProbability?: number;
  confidenceReduced?: boolean;
  reasons?: string[];
  at: number;
};
/** Recognised as approval facts when it is an object with a text `action`. */
export type ApprovalFacts = { action: string; [field: string]: unknown };
export type TraceApproval = {
  approvalId: string;
  title?: string;
  facts?: ApprovalFacts;
  decision?: string;
  requestedAt: number;
  resolvedAt?: number;
  resolvedBy?: string;
};
export type OrderEvent = {
  kind: string;
  clientOrderId?: string;
  venueOrderId?: string;
  receipt?: OrderReceipt;
  reason?: string;
  at: number;
};
export type TraceRun = {
  runId: string;
  trigger?: string;
  startedAt: number;
  finishedAt?: number;
  outcome?: string;
  reason?: string;
  prompt?: string;
  usage?: RunUsage;
  messages: TraceMessage[];
  toolCalls: TraceToolCall[];
  sourceCalls: TraceSourceCall[];
  judgments: Judgment[];
  advocateReviews: AdvocateReview[];
  gateEvaluations: GateEvaluation[];
  approvals: TraceApproval[];
  orderEvents: OrderEvent[];
};
export type TraceRunSummary = { runId: string; agentId: string; startedAt: number; [field: string]: unknown };

// ---- approvals and skills ------------------------------------------------------------------------

export type PendingApproval = {
  id: string;
  agentId: string;
  severity: "critical" | "warning" | "info";
  title: string;
  description: string;
  facts?: ApprovalFacts;
  allowedDecisions: string[];
};

export type SkillInfo = {
  name: string;
  version: string;
  source: "official" | "user";
  description: string;
  enabled: boolean;
  reference?: unknown;
  referenceCost?: unknown;
  strategy?: { venueClasses: string[] };
  strategyProblem?: string;
};
export type StrategyFacts = { params: Record<string, unknown> };

// ---- model credentials ---------------------------------------------------------------------------

export type AuthAccount = { credId: string; providerId: string; label: string; model?: string; active: boolean };
export type ModelList = { ok: boolean; models: { id: string; vendor?: string }[]; error?: string };

// ---- account, billing, points --------------------------------------------------------------------

export type AccountBalance = {
  balanceUusd: number;
  lots: { source: string; remainingUusd: number; expiresAt?: string }[];
};

export type AutoTopUpSettings = { enabled: boolean; sku: string; floorUsd: number; dailyCapUsd: number };
export type AccountStatus = {
  signedIn: boolean;
  hasApiKey: boolean;
  accountAddress?: string;
  sessionExpiresAt?: number;
  rekeyError?: string;
  signInBlocked?: string;
  reserveUsd?: number;
  reserveBreach?: unknown;
  autoTopUp?: AutoTopUpSettings & {
    lastAttempt?: { state: string; sku: string; priceUsd: number };
    disabledReason?: string;
  };
};
export type AccountSettings = { reserveUsd: number } | { autoTopUp: AutoTopUpSettings };

export type PayerFunds = {
  address: string;
  chainId: number;
  nativeWei: string;
  token?: { address: string; decimals: number; balanceAtomic: string };
};
export type Sku = { sku: string; kind: string; label: string; priceUsdcCents: number };
export type Pricing = { skus: Sku[] };
export type Purchase = {
  intentId: string;
  sku: string;
  state: "settled" | "expired" | "failed" | "unknown";
  creditUusd?: number;
  txHash?: string;
  network?: string;
  code?: string;
  detail?: string;
  at: string | number;
};
export type PurchaseStatus = { state: string; creditUusd: number; txHash?: string };
export type RedeemResult = { faceValueUusd: number; lotId: string; expiresAt: string | number };
export type UsageReport = {
  since: number;
  until: number;
  totals: { calls: number; inputTokens: number; outputTokens: number; costUusd: number };
  events?: {
    id: string;
    occurredAt: string;
    source: string;
    inputTokens: number;
    outputTokens: number;
    costUusd: number;
  }[];
  truncated?: boolean;
};
export type AccountUsageQuery =
  | { since: number; group: "day" }
  | { since: number; until: number; limit: number };

export type PointsBalance = { total: number; wallets: number; epochs: unknown[] };
export type PointsLedger = {
  entries: { id?: string; ruleKey?: string; at?: string; points: number; wallet: string }[];
  truncated: boolean;
  limit: number;
};
export type ReferralBindResult = {
  bound: boolean;
  inviter?: string;
  reason?: "already_bound" | "not_found" | "self_invite" | "invalid_code";
};
export type ReferralBinding = {
  bound: boolean;
  inviter: string;
  inviteCode?: string;
  boundAt?: string | number;
  rewardIssued?: boolean;
};

// ---- venues ---------------------------------------------------------------------------------------

export type WalletTarget = { walletIndex: number } | { agentId: string };
export type AgentTarget = { agentId: string };

export type PolymarketAccount = { pusdBalance?: string; relayerKeyPresent?: boolean };
export type PolymarketRedeemResult = { ok: boolean; error?: string; redeemed: unknown[] };
export type RedeemableSummary = {
  entries: { marketId: string; outcome: string; sharesHeld: number; valueUsd: number }[];
  totalUsd: number;
  relayerKeyPresent: boolean;
};
export type PolymarketWallets = {
  wallets: {
    walletIndex: number;
    depositWallet?: string;
    pusdBalance?: string;
    locked?: boolean;
    credsPresent?: boolean;
  }[];
};
export type PredictFunAccount = { grossUsd?: number; availableUsd?: number };
export type PredictFunApprovals = { steps: { satisfied: boolean }[] };
export type PredictFunPositions = {
  walletIndex: number;
  positions: { marketId: string; outcome: string; sharesHeld: number; redeemable: boolean; tokenId: string }[];
};
export type PredictFunRedeemResult = {
  walletIndex: number;
  results: { conditionId: string; outcome: string; ok: boolean; error?: string; transactionHash?: string }[];
};
export type PaperStatus = { wallets: { walletIndex: number; hasToken: boolean }[] };
export type PaperAccount = { cashAvailableUsd: string };

// ---- wallet ---------------------------------------------------------------------------------------

export type WalletStatus = {
  hasWallet: boolean;
  unlocked: boolean;
  tradingAddress?: string;
  backedUp: boolean;
  wallets?: { walletIndex: number; agentIds: string[]; tradingAddress: string }[];
  /** A caution of the runtime's own about this wallet, shown as it stands. */
  warning?: string;
};
export type WalletChallenge = { mnemonic: string; challenge: { positions: number[] } };
export type BackupManifest = { createdAt: string | number; walletId?: string; includesKeystore: boolean };
export type BackupStatus = { ownRecords?: { kind: string; [field: string]: unknown }[]; [field: string]: unknown };
export type BackupExportRequest = {
  directory: string;
  passphrase: string;
  includeHistory: boolean;
  includeKeystore: boolean;
  appVersion?: string;
};

export type TransferState = "sent" | "failed" | "unknown" | "pending";
export type TransferRequest = {
  passphrase: string;
  wallet: number;
  to: string;
  asset: string;
  amountAtomic: string;
};
export type TransferResult = {
  state: TransferState;
  kind: "native" | "token";
  amountAtomic: string;
  to: string;
  from: string;
  txHash?: string;
  chainId: number;
  detail?: string;
};
export type TransferHistoryRow = TransferResult & { at: number; asset?: string };
export type TransferQuote = {
  chainId: number;
  nativeWei: string;
  gasEstimateWei: string;
  token?: { asset: string; decimals: number; balanceAtomic: string };
};
export type SwapQuoteRequest = { wallet: number; amountInWei: string } | { wallet: number; amountOutAtomic: string };
export type SwapQuote = {
  amountInWei: string;
  amountOutAtomic: string;
  minAmountOutAtomic: string;
  feeTier: number;
  slippageBps: number;
};
export type SwapRequest = { passphrase: string; wallet: number; amountInWei: string; minAmountOutAtomic: string };
export type SwapResult = {
  state: TransferState;
  amountInWei: string;
  amountOutAtomic?: string;
  minAmountOutAtomic: string;
  txHash?: string;
  chainId: number;
  detail?: string;
};
export type SwapHistoryRow = {
  at: number;
  state: TransferState;
  chainId: number;
  tokenOut: string;
  amountInWei: string;
  amountOutAtomic?: string;
  minAmountOutAtomic: string;
  txHash?: string;
  detail?: string;
};

// ---- chat -----------------------------------------------------------------------------------------

/** One listed thread, as `chat.sessions` answers it. */
export type ChatThreadSummary = {
  threadId: string;
  sessionId: string;
  /** "supervisor" or an agent id. */
  target: string;
  title: string | null;
  preview?: string;
  archived: boolean;
  /** Milliseconds since the epoch. */
  updatedAt: number;
  spentToday: number;
};

/** One stored message of a thread, from `chat.history`, or made locally for a finished turn. */
export type ChatRow = {
  sessionId: string;
  /** Increasing within a thread on the runtime's side; negative for rows made in this page. */
  seq: number;
  /** "operator", "assistant", "aborted", "tool", or another role the runtime uses. */
  role: string;
  content: string;
  runId?: string;
  createdAt: number;
  toolName?: string;
  /** JSON text. */
  toolPayload?: string;
};

/** How a pending question is answered: a chosen option, free text, or both. */
export type QuestionAnswer = { selectedIndex?: number; freeform?: string };
