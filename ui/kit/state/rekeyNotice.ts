// The dismissal key of a rekey notice: it changes when the code or either address changes, so a
// dismissed notice comes back for a new situation.

export function rekeyNoticeKey(code?: string | null, accountAddress?: string | null, walletAddress?: string | null): string {
  return `${code ?? ""}|${(accountAddress ?? "").toLowerCase()}|${(walletAddress ?? "").toLowerCase()}`;
}
