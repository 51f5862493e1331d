// Selling one whole position at market on the user's own authority: no approval, whether or not the agent
// runs. A failure stays in the dialog and, once it is cancelled, under the row; the answer is shown under
// the row (or, once the position is gone, above the list) until dismissed.

import { useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { OrderReceipt, Position } from "../runtime-client/types";
import { formatAmount, formatUsd } from "../kit/format";
import { useTranslate, type TranslateFn, keyGroup } from "../kit/i18n";
import { ConfirmDialog } from "../kit/dialogs";
import { errorText } from "../kit";
import { formatShares } from "./Fact";
import { signedUsdFigure } from "./money";
import { positionPnl } from "./positionsData";
import { TextButton } from "./TextButton";

const k = keyGroup("agentRun.positions");

export function sellResultText(t: TranslateFn, receipt: OrderReceipt): { text: string; refused: boolean } {
  let text: string;
  const refused = receipt.state !== "submitted";
  if (refused) {
    const reasons = Array.isArray(receipt.gateReasons) ? receipt.gateReasons : undefined;
    const reason = reasons ? reasons.join("; ") : receipt.error || t(k("sellNoReasonReported"));
    text = t(k("sellRefused"), { state: receipt.state, reason });
  } else if (typeof receipt.filledShares !== "number") {
    text = t(k("sellNoFill"));
  } else {
    const price = typeof receipt.filledAvgPriceUsd === "number" ? receipt.filledAvgPriceUsd : receipt.priceUsd;
    text = t(k("sellFilled"), { shares: String(receipt.filledShares), price: formatAmount(price) });
  }
  if (receipt.replay === true) text += t(k("sellReplayed"));
  return { text, refused };
}

export function SellResultNote({ receipt, onDismiss }: { receipt: OrderReceipt; onDismiss: () => void }) {
  const t = useTranslate();
  const { text, refused } = sellResultText(t, receipt);
  return (
    <div role="status" className={`flex basis-full flex-wrap items-baseline gap-2 text-[12px] ${refused ? "text-danger" : "text-text-2"}`}>
      <span>{text}</span>
      <TextButton onClick={onDismiss}>{t("agentRun.shared.dismiss")}</TextButton>
    </div>
  );
}

type SellState = { open: boolean; busy: boolean; error: string | null };

/**
 * The answer of a sell is handed to `onClosed` and held by the list, not here: a sold position leaves
 * the list, and its note must not leave with it.
 */
export function SellPositionButton({
  position,
  client,
  agentId,
  onClosed,
}: {
  position: Position;
  client: SidecarClient;
  agentId: string;
  onClosed: (receipt: OrderReceipt) => void;
}) {
  const t = useTranslate();
  const [state, setState] = useState<SellState>({ open: false, busy: false, error: null });

  const confirm = async () => {
    setState((s) => ({ ...s, busy: true, error: null }));
    try {
      // Exactly these four: no size or fraction, so the whole position is sold.
      const result = await client.closePosition({
        agentId,
        marketId: position.marketId,
        outcome: position.outcome,
        tokenId: position.tokenId,
      });
      setState({ open: false, busy: false, error: null });
      onClosed(result);
    } catch (reason) {
      setState((s) => ({ ...s, busy: false, error: errorText(reason) }));
    }
  };

  return (
    <>
      <button
        type="button"
        title={t(k("sellButtonHint"))}
        onClick={() => setState((s) => ({ ...s, open: true }))}
        className="danger px-2.5 py-0.5 text-[12px]"
      >
        {t(k("sellButton"))}
      </button>
      {!state.open && state.error ? <p className="m-0 basis-full text-[12px] text-danger">{state.error}</p> : null}
      <ConfirmDialog
        open={state.open}
        danger
        title={t(k("sellDialogTitle"))}
        confirmLabel={t(k("sellAtMarketButton"))}
        busy={state.busy}
        {...(state.error ? { error: state.error } : {})}
        onConfirm={() => void confirm()}
        onCancel={() => setState((s) => ({ ...s, open: false }))}
      >
        <p>
          {t(k("sellConfirmBody"), {
            shares: formatShares(position.sharesHeld),
            outcome: position.outcome,
            price: formatAmount(position.currentPriceUsd),
            value: formatUsd(position.currentValueUsd),
            pnl: signedUsdFigure(positionPnl(position)).text,
          })}
        </p>
        <p>{t(k("sellConfirmNote"))}</p>
      </ConfirmDialog>
    </>
  );
}
