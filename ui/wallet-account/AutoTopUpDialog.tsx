// Arming auto top-up: which SKU the runtime buys on its own, below which credit, and at most how much a day.

import { useEffect, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AccountStatus, Pricing } from "../runtime-client/types";
import { Dialog, DialogContent, DialogOverlay, DialogPortal, DialogTitle, dialogFrame } from "../kit/dialogs";
import { mergeClasses } from "../kit/cn";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import { parsePlainDecimal } from "./accountModel";
import { Field, inputClass, Note } from "./formBits";
import { autoTopUpRefusal, creditsForCents, creditsForUsd, formatUsdc, topUpSkus, type AutoTopUpForm } from "./purchaseModel";

export type AutoTopUpDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  client: SidecarClient;
  pricing: Pricing | null;
  current: AccountStatus["autoTopUp"] | undefined;
  reserveUsd: number | undefined;
  token: string;
  onArmed: (status: AccountStatus) => void;
};

const emptyForm: AutoTopUpForm = { sku: "", floor: "", cap: "" };

export function AutoTopUpDialog({ open, onOpenChange, client, pricing, current, reserveUsd, token, onArmed }: AutoTopUpDialogProps) {
  const t = useTranslate();
  const [form, setForm] = useState<AutoTopUpForm>(emptyForm);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    if (!open) return;
    setForm(current ? { sku: current.sku, floor: String(current.floorUsd), cap: String(current.dailyCapUsd) } : emptyForm);
    setError(null);
    // Only an opening takes the current record; a refresh while the dialog is open keeps what is typed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);

  const skus = topUpSkus(pricing);
  const chosen = skus.find((sku) => sku.sku === form.sku);
  const price = chosen ? chosen.priceUsdcCents / 100 : undefined;
  const refusal = autoTopUpRefusal(form, pricing, token);
  const floor = parsePlainDecimal(form.floor);

  const arm = async () => {
    if (refusal || saving) return;
    setSaving(true);
    setError(null);
    try {
      const next = await client.setAccount({
        autoTopUp: { enabled: true, sku: form.sku, floorUsd: Number(form.floor.trim()), dailyCapUsd: Number(form.cap.trim()) },
      });
      onArmed(next);
      onOpenChange(false);
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Dialog open={open} onOpenChange={(next) => (saving ? undefined : onOpenChange(next))}>
      <DialogPortal>
        <DialogOverlay className={dialogFrame.overlay} />
        <DialogContent className={dialogFrame.content} aria-describedby={undefined}>
          <form
            className={mergeClasses(dialogFrame.panel, "flex flex-col gap-3")}
            onSubmit={(event) => {
              event.preventDefault();
              void arm();
            }}
          >
            <DialogTitle className="text-[16px] font-semibold text-text">{t("account.autoTopUp.title")}</DialogTitle>
            <p className="m-0 text-[13px] text-text-2">{t("account.autoTopUp.body")}</p>
            <Field label={t("account.autoTopUp.skuLabel")}>
              <select
                className={inputClass}
                aria-label={t("account.autoTopUp.skuAriaLabel")}
                value={form.sku}
                onChange={(event) => setForm({ ...form, sku: event.target.value })}
              >
                <option value="">{t("account.autoTopUp.skuPlaceholder")}</option>
                {skus.map((sku) => (
                  <option key={sku.sku} value={sku.sku}>
                    {sku.label} · {formatUsdc(sku.priceUsdcCents, token)}
                  </option>
                ))}
                {form.sku !== "" && !chosen ? <option value={form.sku}>{form.sku}</option> : null}
              </select>
            </Field>
            {chosen ? (
              <Note>
                {t("account.autoTopUp.priceLine", { usdc: formatUsdc(chosen.priceUsdcCents, token), credits: creditsForCents(chosen.priceUsdcCents) })}
              </Note>
            ) : null}
            <Field label={t("account.autoTopUp.floorLabel", { token })}>
              <input
                className={`${inputClass} font-mono`}
                inputMode="decimal"
                aria-label={t("account.autoTopUp.floorAriaLabel")}
                value={form.floor}
                onChange={(event) => setForm({ ...form, floor: event.target.value })}
              />
            </Field>
            {floor !== null ? <Note>{t("account.autoTopUp.floorCreditsEquiv", { floorCredits: creditsForUsd(floor) })}</Note> : null}
            <Field label={t("account.autoTopUp.capLabel", { token })}>
              <input
                className={`${inputClass} font-mono`}
                inputMode="decimal"
                aria-label={t("account.autoTopUp.capAriaLabel")}
                value={form.cap}
                onChange={(event) => setForm({ ...form, cap: event.target.value })}
              />
            </Field>
            <Note>{t("account.autoTopUp.signedAutoNote")}</Note>
            {price !== undefined && chosen && reserveUsd !== undefined && reserveUsd < price ? (
              <Note tone="warn">
                {t("account.autoTopUp.reserveLowWarning", { reserveUsd: String(reserveUsd), price: formatUsdc(chosen.priceUsdcCents, token), token })}
              </Note>
            ) : null}
            {refusal ? (
              <p role="status" className="m-0 text-[12.5px] text-warn">
                {t(refusal.key, refusal.vars)}
              </p>
            ) : null}
            {error ? <p className="m-0 text-[12.5px] text-danger">{error}</p> : null}
            <div className="mt-1 flex justify-end gap-2">
              <button type="button" disabled={saving} onClick={() => onOpenChange(false)} className="rounded-md border border-line-strong bg-surface-2 px-3 py-1.5 text-[13px] text-text disabled:opacity-50">
                {t("common.cancel")}
              </button>
              <button type="submit" disabled={saving || refusal !== null} className="primary rounded-md px-3 py-1.5 text-[13px] font-semibold disabled:opacity-50">
                {saving ? t("account.autoTopUp.arming") : t("account.autoTopUp.confirm")}
              </button>
            </div>
          </form>
        </DialogContent>
      </DialogPortal>
    </Dialog>
  );
}
