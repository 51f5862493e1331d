// The factory reset: guarded by a typed word and, when no backup is known, a second press; the runtime
// erases the install at its next start, so the section queues the reset and restarts it.

import { useState } from "react";
import { activateAgentRuntime, rememberUnlockPassphrase } from "../../runtime-client/activation";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { ConfirmDialog } from "../../kit/dialogs";
import { formatDateTime } from "../../kit/format";
import { useTranslate } from "../../kit/i18n";
import { errorText, fieldClass, labelClass, useRequestTurns } from "../kit/panelKit";
import { restartFailureText, restartReasonKey } from "./queuedOperation";

export type LastBackup = { at: string | number; path: string };

export type ResetSectionProps = {
  client: SidecarClient;
  lastBackup?: LastBackup;
  statusKnown: boolean;
  onDidReset?: () => void;
};

export function ResetSection({ client, lastBackup, statusKnown, onDidReset }: ResetSectionProps) {
  const t = useTranslate();
  const turns = useRequestTurns();
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>();
  const [step, setStep] = useState<1 | 2>(1);
  const word = t("settings.reset.confirmWord");
  const backupKnown = statusKnown && lastBackup !== undefined;

  const start = () => {
    setTyped("");
    setError(undefined);
    setStep(1);
    setOpen(true);
  };

  const runReset = async () => {
    setBusy(true);
    setError(undefined);
    try {
      await client.factoryReset();
      rememberUnlockPassphrase(null);
      const warnings = await activateAgentRuntime(null, null, restartReasonKey);
      if (warnings.length > 0) {
        const failure = await restartFailureText(t, () => client.cancelFactoryReset(), warnings, {
          cancelled: "settings.reset.restartFailed",
          stillQueued: "settings.reset.restartFailedStillQueued",
        });
        if (turns.alive()) setError(failure);
        return;
      }
      if (turns.alive()) setOpen(false);
      onDidReset?.();
    } catch (reason) {
      if (turns.alive()) setError(errorText(reason));
    } finally {
      if (turns.alive()) setBusy(false);
    }
  };

  const confirm = () => {
    if (typed !== word) return;
    if (step === 1 && !backupKnown) setStep(2);
    else void runReset();
  };

  return (
    <div className="text-[13px]">
      <p className="mb-2 mt-0 text-muted">{t("settings.reset.description")}</p>
      <button type="button" className="danger" onClick={start}>
        {t("settings.reset.button")}
      </button>
      <ConfirmDialog
        open={open}
        danger
        title={t("settings.reset.dialogTitle")}
        confirmLabel={step === 2 ? t("settings.reset.confirmNoBackupButton") : t("settings.reset.confirmButton")}
        confirmDisabled={typed !== word}
        busy={busy}
        error={error}
        onConfirm={confirm}
        onCancel={() => {
          if (!busy) setOpen(false);
        }}
      >
        <div className="flex flex-col gap-2">
          <p className="m-0">{t("settings.reset.dialogBody")}</p>
          <p className="m-0 font-semibold text-danger">{t("settings.reset.warning")}</p>
          <p className="m-0">{t("settings.reset.backupFirst")}</p>
          {backupKnown && lastBackup ? (
            <p className="m-0">
              {t("settings.reset.lastBackup", { when: formatDateTime(lastBackup.at) })}{" "}
              <code className="break-all font-mono text-[12px]">{lastBackup.path}</code>
            </p>
          ) : null}
          {statusKnown && !lastBackup ? <p className="m-0 font-semibold text-danger">{t("settings.reset.noBackup")}</p> : null}
          {step === 2 ? <p className="m-0 font-semibold text-danger">{t("settings.reset.confirmAgain")}</p> : null}
          <label className={labelClass}>
            {t("settings.reset.typeToConfirm", { word })}
            <input className={fieldClass} disabled={busy} value={typed} autoComplete="off" spellCheck={false} onChange={(e) => setTyped(e.target.value)} />
          </label>
          {busy ? <p className="m-0 text-muted">{t("settings.reset.restarting")}</p> : null}
        </div>
      </ConfirmDialog>
    </div>
  );
}
