// The purchases on record: the newest five on the screen, every one with its payment details in a dialog.

import { useEffect, useState, type ReactNode } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { Pricing, Purchase } from "../runtime-client/types";
import { formatCredits, formatDateTime } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { bareButton } from "../kit";
import { SectionHeading } from "../kit/widgets";
import { explorerTxUrlForNetwork } from "./atomic";
import { PanelDialog } from "./PanelDialog";
import { purchaseOutcome, skuLabel } from "./purchaseModel";
import { toneClass } from "./toneClass";
import { TxHashLink } from "./TxHashLink";

const shownRows = 5;

export type PurchaseHistoryProps = { client: SidecarClient; reloadKey: string; pricing: Pricing | null };

export function PurchaseHistory({ client, reloadKey, pricing }: PurchaseHistoryProps) {
  const t = useTranslate();
  const [rows, setRows] = useState<Purchase[] | null>(null);
  const [detailOpen, setDetailOpen] = useState(false);

  useEffect(() => {
    let live = true;
    client.accountPurchases().then(
      (answer) => live && setRows([...(answer ?? [])].reverse()),
      () => live && setRows(null),
    );
    return () => {
      live = false;
    };
  }, [client, reloadKey]);

  if (!rows || rows.length === 0) return null;
  return (
    <section data-section="purchase-history">
      <SectionHeading hint={t("account.purchaseHistory.footerNote")}>{t("account.purchaseHistory.heading")}</SectionHeading>
      <div className="rounded-[12px] border border-line bg-surface px-4 py-2">
        <ul className="m-0 list-none p-0">
          {rows.slice(0, shownRows).map((row) => (
            <PurchaseLine key={row.intentId} row={row} pricing={pricing} />
          ))}
        </ul>
        <button type="button" className={`${bareButton} mt-1 text-[12.5px] text-accent hover:underline`} onClick={() => setDetailOpen(true)}>
          {rows.length > shownRows ? t("account.purchaseHistory.seeAll", { n: rows.length }) : t("account.purchaseHistory.seeDetails")}
        </button>
      </div>
      <PurchaseDetailDialog open={detailOpen} onOpenChange={setDetailOpen} rows={rows} pricing={pricing} />
    </section>
  );
}

function PurchaseLine({ row, pricing, children }: { row: Purchase; pricing: Pricing | null; children?: ReactNode }) {
  const t = useTranslate();
  const outcome = purchaseOutcome(row);
  return (
    <li className="flex flex-col gap-0.5 border-b border-line py-2 text-[13px] last:border-b-0">
      <div className="flex flex-wrap items-baseline gap-x-3 gap-y-0.5">
        <span className="font-medium text-text">{skuLabel(row.sku, pricing)}</span>
        {row.state === "settled" && row.creditUusd !== undefined ? (
          <span className="text-text-2">{t("account.purchase.creditsAdded", { amount: formatCredits(row.creditUusd) })}</span>
        ) : null}
        <span className={toneClass[outcome.tone]}>{t(outcome.key)}</span>
        <span className="ml-auto text-[12px] text-muted">{formatDateTime(row.at)}</span>
      </div>
      {children}
    </li>
  );
}

export type PurchaseDetailDialogProps = { open: boolean; onOpenChange: (open: boolean) => void; rows: Purchase[]; pricing: Pricing | null };

export function PurchaseDetailDialog({ open, onOpenChange, rows, pricing }: PurchaseDetailDialogProps) {
  const t = useTranslate();
  return (
    <PanelDialog
      open={open}
      onOpenChange={onOpenChange}
      title={t("account.purchaseDetail.title")}
      subtitle={t("account.purchaseDetail.subtitle")}
      width="max-w-[720px]"
    >
      <ul className="m-0 list-none p-0">
        {rows.map((row) => (
          <PurchaseLine key={row.intentId} row={row} pricing={pricing}>
            {row.code ? <span className="text-[12px] text-text-2">{t("account.purchaseDetail.reasonPrefix", { code: row.code })}</span> : null}
            {row.txHash ? <TxHashLink url={explorerTxUrlForNetwork(row.network, row.txHash)} txHash={row.txHash} /> : null}
            <span className="font-mono text-[12px] text-muted">{t("account.purchaseDetail.receiptLabel", { id: row.intentId })}</span>
          </PurchaseLine>
        ))}
      </ul>
      <p className="mb-0 mt-3 text-[12px] text-text-2">
        {t("account.purchaseDetail.footerBefore")}
        <span className="font-mono text-text">tavrelin account purchases &lt;receipt-id&gt;</span>
      </p>
    </PanelDialog>
  );
}
