import type { ReactNode } from "react";
import { mergeClasses } from "../kit/cn";
import { formatSignedUsd } from "../kit/format";

/** A profit or loss: "$0.00" muted when it rounds to zero, else signed and coloured by its sign. */
export function PnlAmount({ value }: { value: number }) {
  const zero = Math.abs(value) < 0.005;
  return (
    <span className={mergeClasses("font-mono tabular-nums", zero ? "text-muted" : value >= 0 ? "text-ok" : "text-danger")}>
      {zero ? "$0.00" : formatSignedUsd(value)}
    </span>
  );
}

export function LabelValue({ label, value }: { label: ReactNode; value: ReactNode }) {
  return (
    <span className="whitespace-nowrap">
      <span className="text-muted">{label}</span> <span className="font-mono tabular-nums">{value}</span>
    </span>
  );
}
