import type { ReactNode } from "react";

const twoDigits = new Intl.NumberFormat(undefined, { maximumFractionDigits: 2 });

/** A share count with at most two fraction digits. */
export function formatShares(n: number): string {
  return twoDigits.format(n);
}

/** One figure of a row: a muted label, a blank and a monospace value, with its explanation as tooltip. */
export function Fact({ label, value, hint }: { label: string; value: ReactNode; hint?: string }) {
  return (
    <span title={hint} className="whitespace-nowrap">
      <span className="text-muted">{label}</span> <span className="font-mono tabular-nums">{value}</span>
    </span>
  );
}
