// The wallet choice of the send and swap dialogs, and the asset names of a chain with their fallbacks.

import { billingChainAssets } from "../runtime-client/endpoints";
import type { WalletStatus } from "../runtime-client/types";
import type { TranslateFn } from "../kit/i18n";

export type WalletEntry = { walletIndex: number; agentIds: string[]; tradingAddress?: string };
export type StatusWallets = WalletStatus["wallets"];

export function shortAddress(address: string, head: number, tail: number): string {
  return address.length <= head + tail ? address : `${address.slice(0, head)}…${address.slice(-tail)}`;
}

/** "wallet 2 — 0x1234…abcd (a1, a2)"; `lead` names a role ahead of the agents (the payer). */
export function walletOptionLabel(t: TranslateFn, entry: WalletEntry, lead?: string): string {
  let label = t("wallet.walletOptionLabel", { n: entry.walletIndex });
  if (entry.tradingAddress) label += ` — ${shortAddress(entry.tradingAddress, 6, 4)}`;
  const names = [...(lead ? [lead] : []), ...entry.agentIds];
  if (names.length > 0) label += ` (${names.join(", ")})`;
  return label;
}

export function sendWallets(wallets: StatusWallets): WalletEntry[] {
  return wallets && wallets.length > 0 ? wallets : [{ walletIndex: 0, agentIds: [] }];
}

/** Wallet 0 first (the payer, with the payer address when the status has no entry for it), then the rest. */
export function swapWallets(wallets: StatusWallets, payerAddress?: string): WalletEntry[] {
  const list = wallets ?? [];
  const zero = list.find((w) => w.walletIndex === 0) ?? {
    walletIndex: 0,
    agentIds: [],
    ...(payerAddress ? { tradingAddress: payerAddress } : {}),
  };
  return [zero, ...list.filter((w) => w.walletIndex !== 0)];
}

export type AssetFallback = "native" | "token" | "tokens" | "billingToken";

export function gasName(t: TranslateFn, chainId: number | undefined, fallback: string = t("wallet.assetFallback.native")): string {
  return (chainId !== undefined ? billingChainAssets(chainId).gas : "") || fallback;
}

export function tokenName(t: TranslateFn, chainId: number | undefined, fallback: AssetFallback = "token"): string {
  return (chainId !== undefined ? billingChainAssets(chainId).token : "") || t(`wallet.assetFallback.${fallback}`);
}
