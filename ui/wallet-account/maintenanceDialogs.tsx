// The wallet's maintenance dialogs: reveal the phrase, delete the wallet, replace it by another phrase,
// change the passphrase. The runtime checks every passphrase; the dialogs gate their buttons and show its
// refusals as received. Fields reset when a dialog closes, so it always opens empty.

import { useState } from "react";
import { activateAgentRuntime, rememberUnlockPassphrase } from "../runtime-client/activation";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { unlockStepFor } from "../agent-config";
import { ConfirmDialog } from "../kit/dialogs";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import { CopyPhraseButton, PhraseGrid } from "./CopyPhraseButton";
import { Field, inputClass, Note, WarningBox } from "./formBits";

export const minPassphraseLength = 8;

/** The typed confirm word of a destructive action: the English word in every locale. */
export function confirmWordMatches(typed: string, word: "delete" | "replace"): boolean {
  return typed.trim().toLowerCase() === word;
}

type DialogBase = { client: SidecarClient; open: boolean; onClose: () => void };

function PasswordField({
  label,
  value,
  onChange,
  disabled,
  onEnter,
}: {
  label: string;
  value: string;
  onChange: (v: string) => void;
  disabled?: boolean;
  /** Enter in the field submits, as in the other passphrase fields. */
  onEnter?: () => void;
}) {
  return (
    <Field label={label}>
      <input
        type="password"
        className={inputClass}
        value={value}
        autoComplete="off"
        disabled={disabled}
        onChange={(e) => onChange(e.target.value)}
        onKeyDown={(e) => {
          if (e.key !== "Enter" || e.nativeEvent.isComposing || !onEnter) return;
          e.preventDefault();
          onEnter();
        }}
      />
    </Field>
  );
}

function ConfirmWordField({ word, value, onChange }: { word: "delete" | "replace"; value: string; onChange: (v: string) => void }) {
  const t = useTranslate();
  return (
    <Field
      label={
        <>
          {t("wallet.delete.confirmTypeBefore")}
          <span className="font-mono font-semibold text-text">{word}</span>
          {t("wallet.delete.confirmTypeAfter")}
        </>
      }
    >
      <input className={inputClass} value={value} autoComplete="off" spellCheck={false} onChange={(e) => onChange(e.target.value)} />
    </Field>
  );
}

export function ExportPhraseDialog({ client, open, onClose, onExported }: DialogBase & { onExported: () => void }) {
  const t = useTranslate();
  const [passphrase, setPassphrase] = useState("");
  const [phrase, setPhrase] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  function close() {
    setPhrase(null);
    setPassphrase("");
    setError(null);
    onClose();
  }

  async function reveal() {
    if (phrase !== null) return close();
    setBusy(true);
    setError(null);
    try {
      const answer = await client.exportWallet(passphrase);
      setPhrase(answer.mnemonic);
      onExported();
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setPassphrase("");
      setBusy(false);
    }
  }

  return (
    <ConfirmDialog
      open={open}
      danger
      title={t("wallet.export.title")}
      confirmLabel={phrase !== null ? t("common.close") : t("wallet.export.revealButton")}
      confirmDisabled={phrase === null && passphrase === ""}
      busy={busy}
      {...(error ? { error } : {})}
      done={phrase !== null}
      onConfirm={() => void reveal()}
      onCancel={close}
    >
      {phrase !== null ? (
        <div className="flex flex-col gap-3">
          <PhraseGrid phrase={phrase} columns={3} />
          <CopyPhraseButton phrase={phrase} />
        </div>
      ) : (
        <div className="flex flex-col gap-3">
          <WarningBox>{t("wallet.export.warning")}</WarningBox>
          <PasswordField
            label={t("wallet.export.passphraseLabel")}
            value={passphrase}
            onChange={setPassphrase}
            onEnter={() => {
              if (passphrase !== "" && !busy) void reveal();
            }}
          />
        </div>
      )}
    </ConfirmDialog>
  );
}

export function DeleteWalletDialog({ client, open, onClose, onDeleted }: DialogBase & { onDeleted: () => Promise<void> | void }) {
  const t = useTranslate();
  const [word, setWord] = useState("");
  const [passphrase, setPassphrase] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  function close() {
    setWord("");
    setPassphrase("");
    setError(null);
    onClose();
  }

  async function confirm() {
    setBusy(true);
    setError(null);
    try {
      await client.deleteWallet(passphrase);
    } catch (reason) {
      setError(errorText(reason));
      setPassphrase("");
      setBusy(false);
      return;
    }
    setBusy(false);
    close();
    await onDeleted();
  }

  return (
    <ConfirmDialog
      open={open}
      danger
      title={t("wallet.delete.actionLabel")}
      confirmLabel={t("wallet.delete.actionLabel")}
      confirmDisabled={!confirmWordMatches(word, "delete") || passphrase === ""}
      busy={busy}
      {...(error ? { error } : {})}
      onConfirm={() => void confirm()}
      onCancel={close}
    >
      <div className="flex flex-col gap-3">
        <WarningBox>{t("wallet.delete.warning")}</WarningBox>
        <ConfirmWordField word="delete" value={word} onChange={setWord} />
        <PasswordField label={t("wallet.delete.passphraseLabel")} value={passphrase} onChange={setPassphrase} />
      </div>
    </ConfirmDialog>
  );
}

export type ReplaceWalletDialogProps = DialogBase & {
  onReplaced: () => Promise<void> | void;
  /** After a failure past the lock: the current wallet may be locked or gone, so its owner re-reads it. */
  onInterrupted?: () => Promise<void> | void;
};

export function ReplaceWalletDialog({ client, open, onClose, onReplaced, onInterrupted }: ReplaceWalletDialogProps) {
  const t = useTranslate();
  const [phrase, setPhrase] = useState("");
  const [passphrase, setPassphrase] = useState("");
  const [word, setWord] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  function close() {
    setPhrase("");
    setPassphrase("");
    setWord("");
    setError(null);
    onClose();
  }

  async function confirm() {
    setBusy(true);
    setError(null);
    const mnemonic = phrase.trim();
    let validated = false;
    try {
      // Checked before anything is destroyed.
      await client.beginImportWallet(mnemonic);
      validated = true;
      await client.lockWallet();
      // Deleting also proves the passphrase is the current one.
      await client.deleteWallet(passphrase);
      await client.importWalletDirect(mnemonic, passphrase);
    } catch (reason) {
      setError(errorText(reason));
      setBusy(false);
      if (validated) await onInterrupted?.();
      return;
    }
    rememberUnlockPassphrase(passphrase);
    await activateAgentRuntime(unlockStepFor(client));
    setBusy(false);
    close();
    await onReplaced();
  }

  const enabled = phrase.trim() !== "" && passphrase.length >= minPassphraseLength && confirmWordMatches(word, "replace");

  return (
    <ConfirmDialog
      open={open}
      danger
      title={t("wallet.replace.actionLabel")}
      confirmLabel={t("wallet.replace.confirmLabel")}
      confirmDisabled={!enabled}
      busy={busy}
      {...(error ? { error } : {})}
      onConfirm={() => void confirm()}
      onCancel={close}
    >
      <div className="flex flex-col gap-3">
        <WarningBox>{t("wallet.replace.warning")}</WarningBox>
        <Field label={t("wallet.import.phraseLabel")}>
          <textarea
            rows={3}
            className={`${inputClass} font-mono`}
            value={phrase}
            autoComplete="off"
            spellCheck={false}
            onChange={(e) => setPhrase(e.target.value)}
          />
        </Field>
        <PasswordField label={t("wallet.replace.passphraseLabel")} value={passphrase} onChange={setPassphrase} />
        <Note>{t("wallet.replace.passphraseNote")}</Note>
        <ConfirmWordField word="replace" value={word} onChange={setWord} />
        {busy ? <Note>{t("wallet.import.restarting")}</Note> : null}
      </div>
    </ConfirmDialog>
  );
}

export function ChangePassphraseDialog({ client, open, onClose }: DialogBase) {
  const t = useTranslate();
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [again, setAgain] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  function close() {
    setCurrent("");
    setNext("");
    setAgain("");
    setError(null);
    onClose();
  }

  async function confirm() {
    setBusy(true);
    setError(null);
    try {
      await client.changePassphrase(current, next);
    } catch (reason) {
      setError(errorText(reason));
      setBusy(false);
      setCurrent("");
      return;
    }
    // The re-unlock after a runtime restart must use the passphrase the keystore now has.
    rememberUnlockPassphrase(next);
    setBusy(false);
    close();
  }

  const mismatch = again !== "" && again !== next;
  const enabled = current !== "" && next.length >= minPassphraseLength && again === next;

  return (
    <ConfirmDialog
      open={open}
      title={t("wallet.changePassphrase.actionLabel")}
      confirmLabel={t("wallet.changePassphrase.actionLabel")}
      confirmDisabled={!enabled}
      busy={busy}
      {...(error ? { error } : {})}
      onConfirm={() => void confirm()}
      onCancel={close}
    >
      <div className="flex flex-col gap-3">
        <p className="m-0">{t("wallet.changePassphrase.body")}</p>
        <PasswordField label={t("wallet.changePassphrase.currentLabel")} value={current} onChange={setCurrent} />
        <PasswordField label={t("wallet.changePassphrase.newLabel")} value={next} onChange={setNext} />
        <PasswordField label={t("wallet.changePassphrase.confirmLabel")} value={again} onChange={setAgain} />
        {mismatch ? <Note tone="warn">{t("wallet.changePassphrase.mismatch")}</Note> : null}
      </div>
    </ConfirmDialog>
  );
}
