// The unlock modal the shell opens from anywhere while the wallet is locked. A passphrase that just
// failed is forgotten, so no later automatic re-unlock tries it again.

import { useRef, useState } from "react";
import { rememberUnlockPassphrase } from "../runtime-client/activation";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { Dialog, DialogContent, DialogOverlay, DialogPortal, DialogTitle, dialogFrame } from "../kit/dialogs";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import { Field, inputClass } from "./formBits";

export type UnlockDialogProps = { open: boolean; client: SidecarClient; onUnlocked: () => void; onDismiss: () => void };

export function UnlockDialog({ open, client, onUnlocked, onDismiss }: UnlockDialogProps) {
  const t = useTranslate();
  const [passphrase, setPassphrase] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);

  async function submit() {
    if (busy || passphrase === "") return;
    setBusy(true);
    setError(null);
    try {
      await client.unlockWallet(passphrase, null);
      rememberUnlockPassphrase(passphrase);
      setPassphrase("");
      onUnlocked();
    } catch (reason) {
      rememberUnlockPassphrase(null);
      setError(errorText(reason));
    } finally {
      setBusy(false);
    }
  }

  function dismiss() {
    if (busy) return;
    setPassphrase("");
    setError(null);
    onDismiss();
  }

  const refuseWhileBusy = (e: Event) => {
    if (busy) e.preventDefault();
  };

  return (
    <Dialog open={open} onOpenChange={(next) => (next ? undefined : dismiss())}>
      <DialogPortal>
        <DialogOverlay className={dialogFrame.overlay} />
        <DialogContent
          aria-describedby={undefined}
          className={dialogFrame.content}
          onOpenAutoFocus={(e) => {
            e.preventDefault();
            field.current?.focus();
          }}
          onEscapeKeyDown={refuseWhileBusy}
          onPointerDownOutside={refuseWhileBusy}
          onInteractOutside={refuseWhileBusy}
        >
          <form
            className={dialogFrame.panel}
            onSubmit={(e) => {
              e.preventDefault();
              void submit();
            }}
          >
            <DialogTitle className="text-[16px] font-semibold leading-tight text-text">{t("shell.unlockDialog.title")}</DialogTitle>
            <p className="mb-3 mt-2 text-[14px] leading-[1.55] text-text-2">{t("shell.unlockDialog.body")}</p>
            <Field label={t("wallet.unlockLabel")}>
              <input
                ref={field}
                type="password"
                className={inputClass}
                value={passphrase}
                disabled={busy}
                autoComplete="current-password"
                onChange={(e) => setPassphrase(e.target.value)}
              />
            </Field>
            <p className="mb-0 mt-2 text-[12px] text-muted">{t("wallet.locked.sessionNote")}</p>
            {error ? (
              <p role="alert" className="mb-0 mt-2 text-[13px] text-danger">
                {error}
              </p>
            ) : null}
            <div className="mt-[13px] flex justify-end gap-2">
              <button type="button" disabled={busy} onClick={dismiss}>
                {t("shell.unlockDialog.later")}
              </button>
              <button type="submit" className="primary font-semibold" disabled={busy || passphrase === ""}>
                {busy ? t("components.confirmDialog.busy") : t("shell.walletLocked.unlock")}
              </button>
            </div>
          </form>
        </DialogContent>
      </DialogPortal>
    </Dialog>
  );
}
