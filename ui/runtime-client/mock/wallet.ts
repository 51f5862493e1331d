// The wallet's life cycle, transfers and swaps. Amounts are decimal-integer texts computed with BigInt.

import { loadedBillingChainId } from "../endpoints";
import { isAddress, tradingAddressOf, walletAddress } from "./addresses";
import { isPresent, refuse, type HandlerTable, type MockContext, type Params } from "./context";
import { hashPassphrase, openSecret, passphraseMatches, sealSecret, type PassphraseRecord, type SealedSecret } from "./passphrase";
import {
  freshNativeWei,
  freshTokenBalanceAtomic,
  mockGasEstimateWei,
  mockNativeWei,
  mockRecoveryPhrase,
  mockSwapRate,
  mockTokenAddress,
  mockTokenBalanceAtomic,
  mockTransferRows,
  mockSwapRows,
  mockTxHash,
} from "./walletFixtures";

export type MockWalletState = {
  hasWallet: boolean;
  unlocked: boolean;
  tradingAddress?: string;
  backedUp: boolean;
  /** The salted hash of the passphrase set at create or import; a wallet without one takes any long one. */
  passphrase?: PassphraseRecord;
  /** This machine's own sends and swaps, newest first, ahead of the fixed older rows. */
  transferLog?: Record<string, unknown>[];
  swapLog?: Record<string, unknown>[];
  /** On the stand-in: the one-way seed the addresses are derived from, and the phrase sealed with the passphrase. */
  addressSeed?: string;
  sealedPhrase?: SealedSecret;
  /** Each wallet index's simulated holdings once they moved (decimal integer texts), by index. */
  balances?: Record<string, WalletBalance>;
};

export type WalletBalance = { nativeWei: string; tokenAtomic: string };

/** What the wallet index holds: one figure for every answer that names it. */
export function balanceOf(ctx: MockContext, index: number): WalletBalance {
  const stored = ctx.state.wallet.balances?.[String(index)];
  if (stored) return { ...stored };
  return ctx.state.fixtures
    ? { nativeWei: mockNativeWei, tokenAtomic: mockTokenBalanceAtomic }
    : { nativeWei: freshNativeWei, tokenAtomic: freshTokenBalanceAtomic };
}

function setBalance(ctx: MockContext, index: number, balance: { nativeWei: bigint; tokenAtomic: bigint }): void {
  ctx.state.wallet.balances = {
    ...ctx.state.wallet.balances,
    [String(index)]: { nativeWei: balance.nativeWei.toString(), tokenAtomic: balance.tokenAtomic.toString() },
  };
}

/** Newest first, whatever order the rows were kept in. */
function newestFirst(rows: Record<string, unknown>[]): Record<string, unknown>[] {
  return [...rows].sort((a, b) => Number(b.at ?? 0) - Number(a.at ?? 0));
}

const standinWarning = "development stand-in: this wallet and its balances are simulated and hold no real funds — never send real funds to its addresses";

function limited<T>(rows: T[], params: Params): T[] {
  const limit = params?.limit;
  return typeof limit === "number" && Number.isSafeInteger(limit) && limit >= 0 ? rows.slice(0, limit) : rows;
}

export function createWalletState(): MockWalletState {
  return { hasWallet: false, unlocked: false, backedUp: false };
}

const decryptFailed = "keystore decrypt failed — wrong passphrase?";

const passphraseTooShort = "passphrase must be at least 8 characters";

/** Shorter than 8 characters: never a wallet's passphrase. */
function isShort(passphrase: unknown): boolean {
  return typeof passphrase !== "string" || Array.from(passphrase).length < 8;
}

/** Refuses a passphrase that does not open the wallet: checked against its hash, else by length only. */
async function requirePassphrase(ctx: MockContext, passphrase: unknown): Promise<void> {
  const record = ctx.state.wallet.passphrase;
  const matches = record ? await passphraseMatches(passphrase, record) : !isShort(passphrase);
  if (!matches) refuse(decryptFailed);
}

function wordCount(mnemonic: unknown): number {
  return typeof mnemonic === "string" ? mnemonic.trim().split(/\s+/).filter((w) => w !== "").length : 0;
}

function atomicAmount(value: unknown, name: string): bigint {
  if (typeof value === "string" && /^[0-9]+$/.test(value)) return BigInt(value);
  if (typeof value === "number" && Number.isSafeInteger(value) && value >= 0) return BigInt(value);
  refuse(`${name} must be a decimal integer text`);
}

function positiveAmount(value: unknown, name: string): bigint {
  const amount = atomicAmount(value, name);
  if (amount === 0n) refuse(`${name} must be greater than 0`);
  return amount;
}

function walletIndexParam(value: unknown): number {
  if (value === undefined || value === null) return 0;
  const index = Number(value);
  if (!Number.isSafeInteger(index) || index < 0) refuse(`wallet must be a wallet index (a whole number of 0 or more), got ${JSON.stringify(value)}`);
  return index;
}

const insufficientGas = "insufficient funds for gas * price + value";

/** The phrase the new wallet is made of: the stand-in's own random one, else the browser build's fixed one. */
function newPhrase(ctx: MockContext): string {
  return ctx.keys ? ctx.keys.newRecoveryPhrase() : mockRecoveryPhrase;
}

async function createWallet(ctx: MockContext, passphrase: unknown, phrase: string | undefined, checkLength = true) {
  if (checkLength && isShort(passphrase)) refuse(passphraseTooShort);
  const text = String(passphrase ?? "");
  const record = await hashPassphrase(text);
  const keys = ctx.keys;
  const mnemonic = keys ? (phrase ?? keys.newRecoveryPhrase()) : undefined;
  ctx.state.wallet = {
    hasWallet: true,
    unlocked: true,
    backedUp: false,
    ...(record ? { passphrase: record } : {}),
    // The stand-in keeps the phrase only sealed with the passphrase, as a keystore does.
    ...(keys && mnemonic ? { addressSeed: keys.addressSeed(mnemonic), sealedPhrase: await sealSecret(mnemonic, text) } : {}),
  };
  ctx.state.wallet.tradingAddress = tradingAddressOf(ctx);
  delete ctx.pendingWallet;
  return { ok: true };
}

/** Every challenged word must be the phrase's word at that position (trimmed, in any case). */
function checkChallenge(ctx: MockContext, answers: unknown): string {
  const pending = ctx.pendingWallet ?? refuse("no wallet creation in progress — call wallet.beginCreate first");
  const words = pending.mnemonic.split(" ");
  const given = typeof answers === "object" && answers !== null ? (answers as Record<string, unknown>) : {};
  for (const position of pending.positions) {
    const answer = given[String(position)];
    const typed = typeof answer === "string" ? answer.trim().toLowerCase() : "";
    if (typed === "") refuse(`recovery phrase check failed: word #${position} is missing`);
    if (typed !== words[position - 1]) refuse(`recovery phrase check failed: word #${position} does not match`);
  }
  return pending.mnemonic;
}

function normalisedPhrase(mnemonic: unknown): string {
  return String(mnemonic ?? "")
    .trim()
    .toLowerCase()
    .split(/\s+/)
    .join(" ");
}

function requireUnlocked(ctx: MockContext) {
  const w = ctx.state.wallet;
  if (!w.hasWallet || !w.unlocked) refuse("wallet is locked");
}

function status(ctx: MockContext) {
  const w = ctx.state.wallet;
  const answer: Record<string, unknown> = { hasWallet: w.hasWallet, unlocked: w.unlocked, backedUp: w.backedUp };
  if (w.hasWallet) answer.tradingAddress = tradingAddressOf(ctx);
  if (w.unlocked) {
    const agents = ctx.state.agents.agents;
    const indexes = [...new Set(agents.map((a) => a.walletIndex))].sort((a, b) => a - b);
    answer.wallets = indexes.map((walletIndex) => ({
      walletIndex,
      agentIds: agents.filter((a) => a.walletIndex === walletIndex).map((a) => a.agentId),
      tradingAddress: walletAddress(ctx, walletIndex),
    }));
  }
  if (ctx.keys) answer.warning = standinWarning;
  return answer;
}

function swapQuote(ctx: MockContext, params: Params) {
  requireUnlocked(ctx);
  const slippageBps = isPresent(params.slippageBps) ? Number(params.slippageBps) : 50;
  if (!Number.isInteger(slippageBps) || slippageBps < 0 || slippageBps > 10_000) {
    refuse("slippageBps must be a whole number from 0 to 10000");
  }
  let amountInWei: bigint;
  let amountOutAtomic: bigint;
  if (isPresent(params.amountInWei)) {
    amountInWei = positiveAmount(params.amountInWei, "amountInWei");
    amountOutAtomic = amountInWei * mockSwapRate;
  } else {
    amountOutAtomic = positiveAmount(params.amountOutAtomic, "amountOutAtomic");
    amountInWei = amountOutAtomic / mockSwapRate + 1n;
  }
  const minAmountOutAtomic = (amountOutAtomic * BigInt(10_000 - slippageBps)) / 10_000n;
  return {
    address: walletAddress(ctx, walletIndexParam(params.wallet)),
    chainId: loadedBillingChainId,
    tokenOut: mockTokenAddress.toLowerCase(),
    feeTier: 500,
    amountInWei: amountInWei.toString(),
    amountOutAtomic: amountOutAtomic.toString(),
    minAmountOutAtomic: minAmountOutAtomic.toString(),
    slippageBps,
  };
}

/** Checks a send against the wallet's holdings; answers the holdings after it. */
function afterTransfer(ctx: MockContext, index: number, native: boolean, amount: bigint) {
  const balance = balanceOf(ctx, index);
  const nativeWei = BigInt(balance.nativeWei);
  const tokenAtomic = BigInt(balance.tokenAtomic);
  const gas = BigInt(mockGasEstimateWei);
  if (native) {
    if (amount + gas > nativeWei) {
      refuse(`${insufficientGas}: balance ${nativeWei}, tx cost ${amount + gas} (amount ${amount} + gas ${gas})`);
    }
    return { nativeWei: nativeWei - amount - gas, tokenAtomic };
  }
  if (amount > tokenAtomic) refuse(`transfer amount exceeds balance: balance ${tokenAtomic}, amount ${amount}`);
  if (gas > nativeWei) refuse(`${insufficientGas}: balance ${nativeWei}, tx cost ${gas} (gas only)`);
  return { nativeWei: nativeWei - gas, tokenAtomic: tokenAtomic - amount };
}

async function transfer(ctx: MockContext, params: Params) {
  requireUnlocked(ctx);
  await requirePassphrase(ctx, params.passphrase);
  const index = walletIndexParam(params.wallet);
  if (!isAddress(params.to)) refuse(`invalid recipient address ${JSON.stringify(params.to ?? null)}: expected 0x followed by 40 hex digits`);
  const native = params.asset === "native";
  if (!native && String(params.asset ?? "").toLowerCase() !== mockTokenAddress.toLowerCase()) {
    refuse(`unknown asset ${JSON.stringify(params.asset ?? null)}: expected "native" or the billing token's address`);
  }
  return sendFrom(ctx, index, params.to, native, positiveAmount(params.amountAtomic, "amountAtomic"));
}

/** Moves `amount` out of wallet `index` (checked against its holdings) and puts it on its history. */
function sendFrom(ctx: MockContext, index: number, to: string, native: boolean, amount: bigint) {
  setBalance(ctx, index, afterTransfer(ctx, index, native, amount));
  const result = {
    from: walletAddress(ctx, index).toLowerCase(),
    to: to.toLowerCase(),
    chainId: loadedBillingChainId,
    kind: native ? "native" : "token",
    state: "sent",
    amountAtomic: amount.toString(),
    txHash: mockTxHash,
  };
  (ctx.state.wallet.transferLog ??= []).unshift({ at: ctx.clock.now(), ...result, ...(native ? {} : { asset: mockTokenAddress.toLowerCase() }) });
  return result;
}

/** A payment in the billing token from wallet `index`: refused, with nothing moved, beyond its holdings. */
export function payInBillingToken(ctx: MockContext, index: number, to: string, amountAtomic: bigint): void {
  sendFrom(ctx, index, to, false, amountAtomic);
}

async function swap(ctx: MockContext, params: Params) {
  requireUnlocked(ctx);
  await requirePassphrase(ctx, params.passphrase);
  const index = walletIndexParam(params.wallet);
  const amountInWei = positiveAmount(params.amountInWei, "amountInWei");
  const minAmountOutAtomic = atomicAmount(params.minAmountOutAtomic, "minAmountOutAtomic");
  const amountOutAtomic = (minAmountOutAtomic * 10_030n) / 10_000n;
  const balance = balanceOf(ctx, index);
  const nativeWei = BigInt(balance.nativeWei);
  const cost = amountInWei + BigInt(mockGasEstimateWei);
  if (cost > nativeWei) refuse(`${insufficientGas}: balance ${nativeWei}, tx cost ${cost} (amount ${amountInWei} + gas ${mockGasEstimateWei})`);
  setBalance(ctx, index, { nativeWei: nativeWei - cost, tokenAtomic: BigInt(balance.tokenAtomic) + amountOutAtomic });
  const result = {
    state: "sent",
    amountInWei: amountInWei.toString(),
    minAmountOutAtomic: minAmountOutAtomic.toString(),
    amountOutAtomic: amountOutAtomic.toString(),
    txHash: mockTxHash,
    chainId: loadedBillingChainId,
  };
  (ctx.state.wallet.swapLog ??= []).unshift({ at: ctx.clock.now(), tokenOut: mockTokenAddress.toLowerCase(), ...result });
  return result;
}

/** The wallet's phrase: sealed on the stand-in (opened with the passphrase), the fixed one otherwise. */
async function exportPhrase(ctx: MockContext, passphrase: unknown): Promise<string> {
  const sealed = ctx.state.wallet.sealedPhrase;
  if (!sealed) return mockRecoveryPhrase;
  return (await openSecret(sealed, String(passphrase))) ?? refuse(decryptFailed);
}

function beginImport(ctx: MockContext, mnemonic: unknown) {
  const words = wordCount(mnemonic);
  if (words !== 12 && words !== 24) refuse(`recovery phrase must be 12 or 24 words, got ${words}`);
  ctx.pendingWallet = { mnemonic: normalisedPhrase(mnemonic), positions: [1, 4, 8] };
  return { mnemonic, challenge: { positions: [1, 4, 8] } };
}

export function walletHandlers(ctx: MockContext): HandlerTable {
  const w = () => ctx.state.wallet;
  const history = (own: Record<string, unknown>[] | undefined, fixed: Record<string, unknown>[], params: Params) =>
    limited(newestFirst([...(own ?? []), ...(ctx.state.fixtures ? fixed : [])]), params);
  return {
    "wallet.status": () => status(ctx),
    "wallet.beginCreate": () => {
      const mnemonic = newPhrase(ctx);
      ctx.pendingWallet = { mnemonic, positions: [2, 5, 9] };
      return { mnemonic, challenge: { positions: [2, 5, 9] } };
    },
    "wallet.beginImport": (params) => beginImport(ctx, params.mnemonic),
    "wallet.complete": (params) => {
      if (isShort(params.passphrase)) refuse(passphraseTooShort);
      return createWallet(ctx, params.passphrase, checkChallenge(ctx, params.answers));
    },
    "wallet.importDirect": (params) => {
      const words = wordCount(params.mnemonic);
      if (words !== 12 && words !== 24) refuse(`recovery phrase must be 12 or 24 words, got ${words}`);
      return createWallet(ctx, params.passphrase, normalisedPhrase(params.mnemonic));
    },
    "wallet.unlock": async (params) => {
      // Without a wallet the mock makes one, so the browser build can be walked from any screen.
      if (!w().hasWallet) {
        await createWallet(ctx, params.passphrase, undefined, false);
        return { unlocked: true };
      }
      await requirePassphrase(ctx, params.passphrase);
      Object.assign(w(), { unlocked: true, tradingAddress: tradingAddressOf(ctx) });
      return { unlocked: true };
    },
    "wallet.lock": () => {
      w().unlocked = false;
      return { ok: true };
    },
    "wallet.export": async (params) => {
      if (!w().hasWallet) refuse("no wallet to export");
      await requirePassphrase(ctx, params.passphrase);
      const mnemonic = await exportPhrase(ctx, params.passphrase);
      w().backedUp = true;
      return { mnemonic };
    },
    "wallet.adoptLegacyBackupFlag": () => {
      if (!w().hasWallet) return { adopted: false };
      w().backedUp = true;
      return { adopted: true };
    },
    "wallet.delete": async (params) => {
      if (!w().hasWallet) refuse("no wallet to delete");
      await requirePassphrase(ctx, params.passphrase);
      ctx.state.wallet = createWalletState();
      return { ok: true };
    },
    "wallet.changePassphrase": async (params) => {
      if (!w().hasWallet) refuse("no wallet");
      if (isShort(params.newPassphrase)) refuse(passphraseTooShort);
      await requirePassphrase(ctx, params.oldPassphrase);
      // The sealed phrase is sealed again under the new passphrase, or the wallet could not be shown again.
      const sealed = w().sealedPhrase ? await sealSecret(await exportPhrase(ctx, params.oldPassphrase), params.newPassphrase) : undefined;
      const record = await hashPassphrase(params.newPassphrase);
      if (record) w().passphrase = record;
      if (sealed) w().sealedPhrase = sealed;
      return { ok: true };
    },
    "wallet.transferQuote": (params) => {
      requireUnlocked(ctx);
      const index = walletIndexParam(params.wallet);
      const balance = balanceOf(ctx, index);
      return {
        address: walletAddress(ctx, index),
        chainId: loadedBillingChainId,
        nativeWei: balance.nativeWei,
        gasEstimateWei: mockGasEstimateWei,
        token: { asset: mockTokenAddress, balanceAtomic: balance.tokenAtomic, decimals: 18 },
      };
    },
    "wallet.transfer": (params) => transfer(ctx, params),
    "wallet.transfers": (params) => history(w().transferLog, mockTransferRows(ctx.clock.now(), loadedBillingChainId, tradingAddressOf(ctx)), params),
    "wallet.swapQuote": (params) => swapQuote(ctx, params),
    "wallet.swap": (params) => swap(ctx, params),
    "wallet.swaps": (params) => history(w().swapLog, mockSwapRows(ctx.clock.now(), loadedBillingChainId), params),
  };
}
