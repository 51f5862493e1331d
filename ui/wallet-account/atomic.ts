// Chain amounts as decimal integer texts in atomic units, computed with BigInt only: a float would lose
// wei. Shown amounts drop excess fraction digits, never rounding into the last digit kept.

/** Below this a gas-coin balance counts as dust when the wallet also holds the token (0.00015 of 18 decimals). */
export const nativeDustWei = 150_000_000_000_000n;

const digitsOnly = /^[0-9]+$/;

function validDecimals(decimals: number): boolean {
  return Number.isSafeInteger(decimals) && decimals >= 0 && decimals <= 255;
}

/** The atomic text as a decimal; a malformed amount or decimals (runtime data) comes back unchanged. */
export function formatAtomic(atomic: string, decimals: number, maxFractionDigits: number): string {
  if (!digitsOnly.test(atomic) || !validDecimals(decimals)) return atomic;
  const padded = atomic.padStart(decimals + 1, "0");
  const whole = padded.slice(0, padded.length - decimals);
  const fraction = padded.slice(padded.length - decimals).slice(0, Math.max(0, maxFractionDigits));
  return fraction === "" ? whole : `${whole}.${fraction}`;
}

export function formatAtomicTrimmed(atomic: string, decimals: number): string {
  const text = formatAtomic(atomic, decimals, decimals);
  if (!digitsOnly.test(atomic) || !text.includes(".")) return text;
  return text.replace(/0+$/, "").replace(/\.$/, "");
}

/** A typed amount in atomic units, or null when it is not a plain decimal or has too many fraction digits. */
export function parseAtomic(text: string, decimals: number): string | null {
  const match = /^([0-9]+)(?:\.([0-9]*))?$/.exec(text.trim());
  if (!match || !validDecimals(decimals)) return null;
  const fraction = match[2] ?? "";
  if (fraction.length > decimals) return null;
  const digits = `${match[1]}${fraction.padEnd(decimals, "0")}`.replace(/^0+/, "");
  return digits === "" ? "0" : digits;
}

/** BigInt of an atomic text from the runtime; a malformed one counts as 0. */
export function atomicBigInt(atomic: string | undefined): bigint {
  return atomic !== undefined && digitsOnly.test(atomic) ? BigInt(atomic) : 0n;
}

/** The most a send may move: the token balance, or the gas coin less one and a half fee estimates. */
export function maxSendAtomic(asset: "native" | "token", quote: { nativeWei: string; gasEstimateWei: string; token?: { balanceAtomic: string } }): bigint {
  if (asset === "token") return atomicBigInt(quote.token?.balanceAtomic);
  const left = atomicBigInt(quote.nativeWei) - (atomicBigInt(quote.gasEstimateWei) * 3n) / 2n;
  return left > 0n ? left : 0n;
}

/** The most a swap may spend: the gas coin less ten fee estimates (approval and swap both pay gas). */
export function maxSwapSpendWei(quote: { nativeWei: string; gasEstimateWei: string }): bigint {
  const left = atomicBigInt(quote.nativeWei) - 10n * atomicBigInt(quote.gasEstimateWei);
  return left > 0n ? left : 0n;
}

const explorerBase: Record<number, string> = {
  56: "https://bscscan.com",
  97: "https://testnet.bscscan.com",
};

export function explorerTxUrl(chainId: number, txHash: string): string | undefined {
  const base = explorerBase[chainId];
  // Encoded: the hash comes from the runtime and must not change the path or add a query.
  return base ? `${base}/tx/${encodeURIComponent(txHash)}` : undefined;
}

export function explorerTxUrlForNetwork(network: string | null | undefined, txHash: string): string | undefined {
  const match = /^eip155:([0-9]+)$/.exec(network ?? "");
  return match ? explorerTxUrl(Number(match[1]), txHash) : undefined;
}
