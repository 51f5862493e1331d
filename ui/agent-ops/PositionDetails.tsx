// What the agent's own receipts say about one position: what the shares still held cost, when it was
// opened, the orders behind it, and why the agent opened it, each reason linking to its decision.

import { useState } from "react";
import type { OrderReceipt, Position } from "../runtime-client/types";
import { formatAmount, formatDateTime, formatShortDate, formatUsd, truncateText } from "../kit/format";
import { useLocale, useTranslate, keyGroup } from "../kit/i18n";
import { Fact, formatShares } from "./Fact";
import { distinctRationales, heldCostUsd } from "./positionsData";
import { receiptKey } from "./receiptFacts";
import type { RunFocus } from "./runFocus";
import { TextButton } from "./TextButton";

const k = keyGroup("agentRun.positions");

export type PositionDetailsProps = {
  position: Position;
  receipts: readonly OrderReceipt[];
  title?: string;
  onViewTrace?: (runId: string, focus?: RunFocus) => void;
};

export function PositionDetails({ position, receipts, title, onViewTrace }: PositionDetailsProps) {
  const t = useTranslate();
  useLocale();
  const [open, setOpen] = useState(false);
  if (receipts.length === 0) return null;
  const oldestFirst = [...receipts].sort((a, b) => a.at - b.at);
  const opened = oldestFirst[0]!.at;
  const rationales = distinctRationales(receipts);
  const focus: RunFocus = { marketId: position.marketId, ...(title ? { label: title } : {}) };

  return (
    <div className="flex basis-full flex-col gap-2">
      <div className="flex justify-end">
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setOpen((v) => !v)}
          className="border-0 bg-transparent p-0 text-[12px] text-accent shadow-none hover:bg-transparent hover:underline"
        >
          {open ? t(k("hideDetails")) : t(k("showDetails"), { n: receipts.length })}
        </button>
      </div>
      {open ? (
        <div className="flex flex-col gap-2 border-t border-line pt-2 text-[12px]">
          <div className="flex flex-wrap gap-x-3 gap-y-0.5">
            <Fact label={t(k("costLabel"))} value={formatUsd(heldCostUsd(position))} hint={t(k("costHint"))} />
            <Fact label={t(k("openedLabel"))} value={formatShortDate(opened)} hint={t(k("openedHint"), { at: formatDateTime(opened) })} />
          </div>
          <div className="text-muted">{t(k("ordersHeading"))}</div>
          <ul className="m-0 flex list-none flex-col gap-0.5 p-0">
            {oldestFirst.map((receipt) => (
              <li key={receiptKey(receipt)} className="flex items-baseline gap-3">
                <span className="font-semibold">{receipt.side}</span>
                <span className="font-mono">{t("components2.toolCallDetail.perShare", { price: formatAmount(receipt.priceUsd) })}</span>
                {typeof receipt.filledShares === "number" ? (
                  <span>{t(k("filledShares"), { shares: formatShares(receipt.filledShares) })}</span>
                ) : null}
                <span className="ml-auto text-muted" title={formatDateTime(receipt.at)}>
                  {formatShortDate(receipt.at)}
                </span>
              </li>
            ))}
          </ul>
          {rationales.length > 0 ? (
            <>
              <div className="text-muted">{t(k("rationaleHeading"))}</div>
              <ul className="m-0 flex list-none flex-col gap-1 p-0">
                {rationales.map((rationale) => {
                  const runId = rationale.runId;
                  return (
                    <li key={rationale.text} className="flex items-baseline gap-2 text-text-2">
                      <span>“{truncateText(rationale.text, 220)}”</span>
                      {runId && onViewTrace ? (
                        <TextButton onClick={() => onViewTrace(runId, focus)}>{t(k("decisionButton"))}</TextButton>
                      ) : null}
                    </li>
                  );
                })}
              </ul>
            </>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
