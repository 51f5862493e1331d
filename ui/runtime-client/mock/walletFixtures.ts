// Fixed data of the browser build's mock wallet. The phrase and the address are made up for the mock: no
// published test phrase (whose keys anyone can derive) and no address with a known key, so nothing the
// browser build shows is an address someone could be asked to fund and lose it to others.

export const mockRecoveryPhrase = "harbor velvet quote tribe lunar anchor wisdom pepper gallery crisp oyster meadow";

export const mockTradingAddress = "0x5d0B3e7a91C24f6E8b1A3c5D7e9F0a2B4c6D8E1f";
export const mockTokenAddress = "0x55d398326f99059fF775485246999027B3197955";
export const mockTxHash = "0x5c504ed432cb51138bcf09aa5e8a410dd4a1e204ef84bfed1be16dfba1b22060";
export const mockNativeWei = "250000000000000000";
export const mockGasEstimateWei = "42000000000000";
// Enough for the catalogue's dearest top-up that the mock lets through, so purchases can be tried.
export const mockTokenBalanceAtomic = "125000000000000000000";
/** What a wallet index holds at first on a fresh install: simulated coins, so sends can be tried. */
export const freshNativeWei = "50000000000000000";
export const freshTokenBalanceAtomic = "10000000000000000000";
/** Billing-token atomic units per wei of the gas coin (both 18 decimals). */
export const mockSwapRate = 600n;

export function mockTransferRows(now: number, chainId: number, fromAddress: string) {
  const from = fromAddress.toLowerCase();
  return [
    {
      at: now - 2 * 3_600_000,
      state: "sent",
      kind: "token",
      asset: mockTokenAddress.toLowerCase(),
      amountAtomic: "5000000000000000000",
      from,
      to: "0x1111111111111111111111111111111111111111",
      txHash: mockTxHash,
      chainId,
    },
    {
      at: now - 20 * 60_000,
      state: "pending",
      kind: "native",
      amountAtomic: "10000000000000000",
      from,
      to: "0x2222222222222222222222222222222222222222",
      chainId,
    },
    {
      at: now - 26 * 3_600_000,
      state: "failed",
      kind: "native",
      amountAtomic: "900000000000000000",
      from,
      to: "0x3333333333333333333333333333333333333333",
      chainId,
      detail: "insufficient funds for gas * price + value",
    },
  ];
}

export function mockSwapRows(now: number, chainId: number) {
  const tokenOut = mockTokenAddress.toLowerCase();
  return [
    {
      at: now - 3_600_000,
      state: "sent",
      chainId,
      tokenOut,
      amountInWei: "10000000000000000",
      amountOutAtomic: "5982000000000000000",
      minAmountOutAtomic: "5970000000000000000",
      txHash: mockTxHash,
    },
    {
      at: now - 5 * 3_600_000,
      state: "unknown",
      chainId,
      tokenOut,
      amountInWei: "20000000000000000",
      minAmountOutAtomic: "11940000000000000000",
      txHash: "0x8f1d0c5e7a9b3c2d4e6f8091a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5",
    },
    {
      at: now - 30 * 3_600_000,
      state: "failed",
      chainId,
      tokenOut,
      amountInWei: "50000000000000000",
      minAmountOutAtomic: "29850000000000000000",
      detail: "execution reverted: Too little received",
    },
  ];
}
