// The wallet's life cycle, transfers and swaps. Amounts are decimal-integer texts computed with BigInt.

import { loadedBillingChainId } from "../endpoints";
import { isPresent, refuse, type HandlerTable, type MockContext, type Params } from "./context";
import { hashPassphrase, passphraseMatches, type PassphraseRecord } from "./passphrase";
import { polymarketWalletFixture } from "./venues";
import {
  mockGasEstimateWei,
  mockNativeWei,
  mockRecoveryPhrase,
  mockSwapRate,
  mockTokenAddress,
  mockTokenBalanceAtomic,
  mockTradingAddress,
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
};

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

export function walletAddress(index: number): string {
  return index === 0 ? mockTradingAddress : `0x${index.toString(16).padStart(40, "1")}`;
}

async function createWallet(ctx: MockContext, passphrase: unknown, checkLength = true) {
  if (checkLength && isShort(passphrase)) refuse(passphraseTooShort);
  const record = await hashPassphrase(String(passphrase ?? ""));
  ctx.state.wallet = {
    hasWallet: true,
    unlocked: true,
    tradingAddress: mockTradingAddress,
    backedUp: false,
    ...(record ? { passphrase: record } : {}),
  };
  return { ok: true };
}

function requireUnlocked(ctx: MockContext) {
  const w = ctx.state.wallet;
  if (!w.hasWallet || !w.unlocked) refuse("wallet is locked");
}

function status(ctx: MockContext) {
  const w = ctx.state.wallet;
  const answer: Record<string, unknown> = { hasWallet: w.hasWallet, unlocked: w.unlocked, backedUp: w.backedUp };
  if (w.hasWallet && w.tradingAddress) answer.tradingAddress = w.tradingAddress;
  if (w.unlocked) {
    const agents = ctx.state.agents.agents;
    const indexes = [...new Set(agents.map((a) => a.walletIndex))].sort((a, b) => a - b);
    answer.wallets = indexes.map((walletIndex) => ({
      walletIndex,
      agentIds: agents.filter((a) => a.walletIndex === walletIndex).map((a) => a.agentId),
      tradingAddress: polymarketWalletFixture(walletIndex).owner,
    }));
  }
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
    amountInWei = atomicAmount(params.amountInWei, "amountInWei");
    amountOutAtomic = amountInWei * mockSwapRate;
  } else {
    amountOutAtomic = atomicAmount(params.amountOutAtomic, "amountOutAtomic");
    amountInWei = amountOutAtomic / mockSwapRate + 1n;
  }
  const minAmountOutAtomic = (amountOutAtomic * BigInt(10_000 - slippageBps)) / 10_000n;
  return {
    address: walletAddress(Number(params.wallet ?? 0)),
    chainId: loadedBillingChainId,
    tokenOut: mockTokenAddress.toLowerCase(),
    feeTier: 500,
    amountInWei: amountInWei.toString(),
    amountOutAtomic: amountOutAtomic.toString(),
    minAmountOutAtomic: minAmountOutAtomic.toString(),
    slippageBps,
  };
}

export function walletHandlers(ctx: MockContext): HandlerTable {
  const w = () => ctx.state.wallet;
  return {
    "wallet.status": () => status(ctx),
    "wallet.beginCreate": () => ({ mnemonic: mockRecoveryPhrase, challenge: { positions: [2, 5, 9] } }),
    "wallet.beginImport": (params) => {
      const words = wordCount(params.mnemonic);
      if (words !== 12 && words !== 24) refuse(`recovery phrase must be 12 or 24 words, got ${words}`);
      return { mnemonic: params.mnemonic, challenge: { positions: [1, 4, 8] } };
    },
    "wallet.complete": (params) => createWallet(ctx, params.passphrase),
    "wallet.importDirect": (params) => {
      const words = wordCount(params.mnemonic);
      if (words !== 12 && words !== 24) refuse(`recovery phrase must be 12 or 24 words, got ${words}`);
      return createWallet(ctx, params.passphrase);
    },
    "wallet.unlock": async (params) => {
      // Without a wallet the mock makes one, so the browser build can be walked from any screen.
      if (!w().hasWallet) {
        await createWallet(ctx, params.passphrase, false);
        return { unlocked: true };
      }
      await requirePassphrase(ctx, params.passphrase);
      Object.assign(w(), { unlocked: true, tradingAddress: mockTradingAddress });
      return { unlocked: true };
    },
    "wallet.lock": () => {
      w().unlocked = false;
      return { ok: true };
    },
    "wallet.export": async (params) => {
      if (!w().hasWallet) refuse("no wallet to export");
      await requirePassphrase(ctx, params.passphrase);
      w().backedUp = true;
      return { mnemonic: mockRecoveryPhrase };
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
      const record = await hashPassphrase(params.newPassphrase);
      if (record) w().passphrase = record;
      return { ok: true };
    },
    "wallet.transferQuote": (params) => {
      requireUnlocked(ctx);
      return {
        address: walletAddress(Number(params.wallet ?? 0)),
        chainId: loadedBillingChainId,
        nativeWei: mockNativeWei,
        gasEstimateWei: mockGasEstimateWei,
        token: { asset: mockTokenAddress, balanceAtomic: mockTokenBalanceAtomic, decimals: 18 },
      };
    },
    "wallet.transfer": async (params) => {
      requireUnlocked(ctx);
      await requirePassphrase(ctx, params.passphrase);
      const amountAtomic = atomicAmount(params.amountAtomic, "amountAtomic").toString();
      const native = params.asset === "native";
      const result = {
        from: walletAddress(Number(params.wallet ?? 0)).toLowerCase(),
        to: String(params.to).toLowerCase(),
        chainId: loadedBillingChainId,
        kind: native ? "native" : "token",
        state: "sent",
        amountAtomic,
        txHash: mockTxHash,
      };
      (w().transferLog ??= []).unshift({ at: ctx.clock.now(), ...result, ...(native ? {} : { asset: String(params.asset).toLowerCase() }) });
      return result;
    },
    "wallet.transfers": (params) =>
      limited([...(w().transferLog ?? []), ...mockTransferRows(ctx.clock.now(), loadedBillingChainId)], params),
    "wallet.swapQuote": (params) => swapQuote(ctx, params),
    "wallet.swap": async (params) => {
      requireUnlocked(ctx);
      await requirePassphrase(ctx, params.passphrase);
      const amountInWei = atomicAmount(params.amountInWei, "amountInWei");
      const minAmountOutAtomic = atomicAmount(params.minAmountOutAtomic, "minAmountOutAtomic");
      const result = {
        state: "sent",
        amountInWei: amountInWei.toString(),
        minAmountOutAtomic: minAmountOutAtomic.toString(),
        amountOutAtomic: ((minAmountOutAtomic * 10_030n) / 10_000n).toString(),
        txHash: mockTxHash,
        chainId: loadedBillingChainId,
      };
      (w().swapLog ??= []).unshift({ at: ctx.clock.now(), tokenOut: mockTokenAddress.toLowerCase(), ...result });
      return result;
    },
    "wallet.swaps": (params) => limited([...(w().swapLog ?? []), ...mockSwapRows(ctx.clock.now(), loadedBillingChainId)], params),
  };
}
