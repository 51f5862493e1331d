// The "Add credit" section of the account screen: the top-up catalogue with its Buy buttons, why a press
// was refused, a failed or last purchase, and the auto top-up row.

import * as SwitchPrimitive from "@radix-ui/react-switch";
import { useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AccountStatus, BillingChainConfig, Pricing, Purchase } from "../runtime-client/types";
import { ConfirmDialog } from "../kit/dialogs";
import { formatCredits } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import type { RouteId } from "../kit/navigation";
import { SectionHeading } from "../kit/widgets";
import { explorerTxUrlForNetwork } from "./atomic";
import { AutoTopUpDialog } from "./AutoTopUpDialog";
import {
  autoTopUpAttemptText,
  creditsForCents,
  creditsForUsd,
  faucetErrorKey,
  formatUsdAmount,
  formatUsdc,
  purchaseBlockReason,
  topUpSkus,
} from "./purchaseModel";
import { accountButtonClass } from "./formBits";
import { TxHashLink } from "./TxHashLink";
import type { Purchases } from "./usePurchases";

export type AddCreditSectionProps = {
  client: SidecarClient;
  navigate: (route: RouteId) => void;
  status: AccountStatus;
  pricing: Pricing | null;
  pricingError: string | null;
  billingChain: BillingChainConfig | null;
  walletUnlocked: boolean | null;
  token: string;
  /** The failure of a purchase that did not start (an action error of area "buy"). */
  buyError: string | null;
  purchases: Purchases;
  onStatus: (status: AccountStatus) => void;
};

const hintKeys = {
  samePurchase: "account.addCredit.hintSamePurchase",
  otherBuying: "account.addCredit.hintOtherBuying",
  unresolved: "account.addCredit.hintUnresolved",
  busy: "account.addCredit.hintBusy",
} as const;

export function AddCreditSection(props: AddCreditSectionProps) {
  const { navigate, status, pricing, pricingError, billingChain, walletUnlocked, token, buyError, purchases } = props;
  const t = useTranslate();
  const blockReason = purchaseBlockReason(status, billingChain);
  const faucetKey = buyError ? faucetErrorKey(buyError) : null;
  const chainId = billingChain?.chainId ?? 0;

  return (
    <section data-section="add-credit">
      <SectionHeading
        hint={`${t("account.addCredit.introBefore", { token })}${chainId !== 0 ? t("account.addCredit.introChainSuffix", { chainId }) : ""}${t("account.addCredit.introAfter")}`}
      >
        {t("account.addCredit.heading")}
      </SectionHeading>
      <div className="flex flex-col gap-2 rounded-[12px] border border-line bg-surface px-4 py-3 text-[13px]">
        {pricingError !== null ? (
          <p className="m-0 text-danger">{t("account.addCredit.catalogError", { error: pricingError })}</p>
        ) : !pricing ? (
          <p className="m-0 text-muted">{t("account.addCredit.catalogLoading")}</p>
        ) : (
          <ul className="m-0 flex list-none flex-col gap-1.5 p-0">
            {topUpSkus(pricing).map((sku) => (
              <li key={sku.sku} className="flex items-center gap-3">
                <span className="min-w-0 flex-1 font-medium text-text">{sku.label}</span>
                <span className="text-text-2">
                  {t("account.addCredit.priceEquiv", { usdc: formatUsdc(sku.priceUsdcCents, token), credits: creditsForCents(sku.priceUsdcCents) })}
                </span>
                <button type="button" className={accountButtonClass} disabled={blockReason !== null} onClick={() => purchases.requestPurchase(sku)}>
                  {purchases.buyingSku === sku.sku ? t("account.addCredit.buyingButton") : t("account.addCredit.buyButton")}
                </button>
              </li>
            ))}
          </ul>
        )}
        {purchases.buyingSku !== null ? (
          <p role="status" className="m-0 text-text-2">
            {t("account.addCredit.purchasingStatus")}
          </p>
        ) : null}
        {purchases.hint ? <p className="m-0 text-warn">{t(hintKeys[purchases.hint])}</p> : null}
        {buyError !== null ? (
          <div role="alert" className="flex flex-col gap-1 text-danger">
            <p className="m-0">{t("account.addCredit.buyFailed", { reason: buyError })}</p>
            {faucetKey ? <p className="m-0 text-text-2">{t(faucetKey, { token })}</p> : null}
            <button type="button" className={`${accountButtonClass} self-start`} onClick={() => navigate("settings:wallet")}>
              {t("account.topUpWallet")}
            </button>
          </div>
        ) : null}
        {blockReason ? (
          <p className="m-0 text-warn">{t(blockReason)}</p>
        ) : walletUnlocked === false ? (
          <p className="m-0 text-text-2">{t("account.addCredit.walletLockedNote")}</p>
        ) : null}
        {purchases.lastPurchase ? <LastPurchase purchase={purchases.lastPurchase} reconciling={purchases.reconciling} /> : null}
        <AutoTopUpRow {...props} />
      </div>
      <ConfirmDialog
        open={purchases.confirmation !== null}
        title={t("account.addCredit.confirmTitle")}
        confirmLabel={t("account.addCredit.confirmButton", { usdc: formatUsdc(purchases.confirmation?.priceUsdcCents ?? 0, token) })}
        onConfirm={purchases.confirm}
        onCancel={purchases.cancelConfirmation}
      >
        {purchases.confirmation ? (
          <>
            <p className="m-0">
              {t("account.addCredit.confirmLine", {
                label: purchases.confirmation.label,
                usdc: formatUsdc(purchases.confirmation.priceUsdcCents, token),
                credits: creditsForCents(purchases.confirmation.priceUsdcCents),
              })}
            </p>
            <p className="mb-0 mt-2 text-[13px]">{t("account.addCredit.confirmNote", { token })}</p>
          </>
        ) : null}
      </ConfirmDialog>
      <ConfirmDialog
        open={purchases.lockedPrompt}
        title={t("account.lockedPrompt.title")}
        confirmLabel={t("account.lockedPrompt.confirm")}
        onConfirm={purchases.closeLockedPrompt}
        onCancel={purchases.closeLockedPrompt}
      >
        <p className="m-0">{t("account.lockedPrompt.body1")}</p>
        <p className="mb-0 mt-2">{t("account.lockedPrompt.body2")}</p>
      </ConfirmDialog>
    </section>
  );
}

function LastPurchase({ purchase, reconciling }: { purchase: Purchase; reconciling: boolean }) {
  const t = useTranslate();
  const codeSuffix = purchase.code ? ` (${purchase.code})` : "";
  let line;
  if (purchase.state === "settled") {
    line =
      (purchase.creditUusd ?? 0) === 0 ? (
        <p className="m-0 text-ok">{t("account.purchase.settledZero")}</p>
      ) : (
        <p className="m-0 text-ok">{t("account.purchase.settledAmount", { amount: formatCredits(purchase.creditUusd ?? 0) })}</p>
      );
  } else if (purchase.state === "expired") {
    line = <p className="m-0 text-muted">{t("account.purchase.expiredNote")}</p>;
  } else if (purchase.state === "failed") {
    line = <p className="m-0 text-danger">{t("account.purchase.failedBase", { codeSuffix })}</p>;
  } else {
    line = (
      <>
        <p className="m-0 font-medium text-danger">{t("account.purchase.unknownBase", { codeSuffix })}</p>
        {reconciling ? <p className="m-0 text-text-2">{t("account.purchase.reconcilingNote")}</p> : null}
        <p className="m-0 text-text-2">
          {t("account.purchase.checkWithLabel")}
          <span className="font-mono text-text">tavrelin account purchases {purchase.intentId}</span>
        </p>
      </>
    );
  }
  return (
    <div data-purchase-state={purchase.state} className="flex flex-col gap-1 border-t border-line pt-2">
      {line}
      {purchase.txHash ? <TxHashLink url={explorerTxUrlForNetwork(purchase.network, purchase.txHash)} txHash={purchase.txHash} /> : null}
    </div>
  );
}

function AutoTopUpRow({ client, status, pricing, token, onStatus }: AddCreditSectionProps) {
  const t = useTranslate();
  const [dialogOpen, setDialogOpen] = useState(false);
  const [toggling, setToggling] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const record = status.autoTopUp;
  const enabled = record?.enabled === true;

  const switchOff = async () => {
    if (!record) return;
    setError(null);
    setToggling(true);
    try {
      const { sku, floorUsd, dailyCapUsd } = record;
      onStatus(await client.setAccount({ autoTopUp: { enabled: false, sku, floorUsd, dailyCapUsd } }));
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setToggling(false);
    }
  };

  const attempt = record?.lastAttempt ? autoTopUpAttemptText(record.lastAttempt, token) : null;
  return (
    <div data-section="auto-top-up" className="flex flex-col gap-1 border-t border-line pt-2">
      <div className="flex items-center gap-3">
        <span className="min-w-0 flex-1 text-text">
          <span className="font-medium">{t("account.autoTopUp.toggleLabel")}</span>{" "}
          <span className="text-text-2">
            {enabled && record
              ? t("account.autoTopUp.enabledSummary", {
                  sku: record.sku,
                  floorCredits: creditsForUsd(record.floorUsd),
                  cap: formatUsdAmount(record.dailyCapUsd),
                  token,
                })
              : t("account.autoTopUp.off")}
          </span>
        </span>
        <SwitchPrimitive.Root
          checked={enabled}
          disabled={toggling}
          aria-label={t("account.autoTopUp.toggleAriaLabel")}
          onCheckedChange={(next) => (next ? setDialogOpen(true) : void switchOff())}
          className="inline-flex h-[20px] w-[36px] shrink-0 items-center rounded-full border border-line-strong bg-surface-2 p-0 data-[state=checked]:border-accent disabled:opacity-50"
        >
          <SwitchPrimitive.Thumb className="block h-[14px] w-[14px] translate-x-[2px] rounded-full bg-muted transition-transform data-[state=checked]:translate-x-[17px] data-[state=checked]:bg-accent" />
        </SwitchPrimitive.Root>
      </div>
      {error ? <p className="m-0 text-danger">{error}</p> : null}
      {attempt ? <p className="m-0 text-[12.5px] text-text-2">{attempt}</p> : null}
      {record?.disabledReason ? <p className="m-0 text-[12.5px] text-warn">{t("account.autoTopUp.disabledReasonNote", { reason: record.disabledReason })}</p> : null}
      <AutoTopUpDialog
        open={dialogOpen}
        onOpenChange={setDialogOpen}
        client={client}
        pricing={pricing}
        current={record}
        reserveUsd={status.reserveUsd}
        token={token}
        onArmed={onStatus}
      />
    </div>
  );
}
