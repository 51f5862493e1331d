// The wallet's life cycle, transfers and swaps. Amounts are decimal-integer texts computed with BigInt.

import { loadedBillingChainId } from "../endpoints";
import { isPresent, refuse, type HandlerTable, type MockContext, type Params } from "./context";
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
};

export function createWalletState(): MockWalletState {
  return { hasWallet: false, unlocked: false, backedUp: false };
}

const decryptFailed = "keystore decrypt failed — wrong passphrase?";
const backupNeedsDesktop = "backup and restore need the desktop app (no filesystem or restart in a browser)";

/** The mock knows no passphrase; one shorter than 8 characters stands for a wrong one. */
function isShort(passphrase: unknown): boolean {
  return typeof passphrase !== "string" || Array.from(passphrase).length < 8;
}

function atomicAmount(value: unknown, name: string): bigint {
  if (typeof value === "string" && /^[0-9]+$/.test(value)) return BigInt(value);
  if (typeof value === "number" && Number.isSafeInteger(value) && value >= 0) return BigInt(value);
  refuse(`${name} must be a decimal integer text`);
}

export function walletAddress(index: number): string {
  return index === 0 ? mockTradingAddress : `0x${index.toString(16).padStart(40, "1")}`;
}

function createWallet(ctx: MockContext, backedUp: boolean) {
  Object.assign(ctx.state.wallet, { hasWallet: true, unlocked: true, tradingAddress: mockTradingAddress, backedUp });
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
    "wallet.beginImport": (params) => ({ mnemonic: params.mnemonic, challenge: { positions: [1, 4, 8] } }),
    "wallet.complete": () => {
      createWallet(ctx, false);
      return { ok: true };
    },
    "wallet.importDirect": () => {
      createWallet(ctx, false);
      return { ok: true };
    },
    "wallet.unlock": () => {
      Object.assign(w(), { hasWallet: true, unlocked: true, tradingAddress: mockTradingAddress });
      return { unlocked: true };
    },
    "wallet.lock": () => {
      w().unlocked = false;
      return { ok: true };
    },
    "wallet.export": (params) => {
      if (!w().hasWallet) refuse("no wallet to export");
      if (isShort(params.passphrase)) refuse(decryptFailed);
      w().backedUp = true;
      return { mnemonic: mockRecoveryPhrase };
    },
    "wallet.adoptLegacyBackupFlag": () => {
      if (!w().hasWallet) return { adopted: false };
      w().backedUp = true;
      return { adopted: true };
    },
    "wallet.delete": (params) => {
      if (!w().hasWallet) refuse("no wallet to delete");
      if (isShort(params.passphrase)) refuse(decryptFailed);
      ctx.state.wallet = createWalletState();
      return { ok: true };
    },
    "wallet.factoryReset": (params) => {
      if (params?.confirm !== "factory-reset") refuse("factory reset needs confirm");
      ctx.state.wallet = createWalletState();
      return { resetPending: true };
    },
    "wallet.cancelFactoryReset": () => ({ resetPending: false }),
    "wallet.backupExport": () => refuse(backupNeedsDesktop),
    "wallet.backupInspect": () => refuse(backupNeedsDesktop),
    "wallet.backupRestore": () => refuse(backupNeedsDesktop),
    "wallet.cancelBackupRestore": () => ({ restorePending: false }),
    "wallet.backupStatus": () => ({ restorePending: false, resetPending: false }),
    "wallet.ackRestoreReport": () => ({ report: false }),
    "wallet.changePassphrase": (params) => {
      if (!w().hasWallet) refuse("no wallet");
      if (isShort(params.newPassphrase)) refuse("passphrase must be at least 8 characters");
      if (isShort(params.oldPassphrase)) refuse(decryptFailed);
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
    "wallet.transfer": (params) => {
      requireUnlocked(ctx);
      if (isShort(params.passphrase)) refuse(decryptFailed);
      const amountAtomic = atomicAmount(params.amountAtomic, "amountAtomic").toString();
      return {
        from: mockTradingAddress.toLowerCase(),
        to: String(params.to).toLowerCase(),
        chainId: loadedBillingChainId,
        kind: params.asset === "native" ? "native" : "token",
        state: "sent",
        amountAtomic,
        txHash: mockTxHash,
      };
    },
    "wallet.transfers": () => mockTransferRows(ctx.clock.now(), loadedBillingChainId),
    "wallet.swapQuote": (params) => swapQuote(ctx, params),
    "wallet.swap": (params) => {
      requireUnlocked(ctx);
      if (isShort(params.passphrase)) refuse(decryptFailed);
      const amountInWei = atomicAmount(params.amountInWei, "amountInWei");
      const minAmountOutAtomic = atomicAmount(params.minAmountOutAtomic, "minAmountOutAtomic");
      return {
        state: "sent",
        amountInWei: amountInWei.toString(),
        minAmountOutAtomic: minAmountOutAtomic.toString(),
        amountOutAtomic: ((minAmountOutAtomic * 10_030n) / 10_000n).toString(),
        txHash: mockTxHash,
        chainId: loadedBillingChainId,
      };
    },
    "wallet.swaps": () => mockSwapRows(ctx.clock.now(), loadedBillingChainId),
  };
}
