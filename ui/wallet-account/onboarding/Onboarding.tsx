// The first-run flow: a wallet (created or imported), the sign-in with optional codes and the data
// consents, then the first paper agent. It only moves forward and calls `onDone` when it is finished.

import { useRef, useState, type ReactNode } from "react";
import type { AgentEdit } from "../../agent-config";
import { formatDateTime } from "../../kit/format";
import { LanguageMenu, useTranslate } from "../../kit/i18n";
import { errorText } from "../../kit";
import { HelpTip, Presence } from "../../kit/widgets";
import { mergeClasses } from "../../kit/cn";
import type { CatalogKey } from "../../locales/catalogKey";
import type { AgentConfig, BackupManifest, BackupStatus } from "../../runtime-client/types";
import { OpenDialogUnavailableError } from "../../runtime-client/openDialog";
import { recordConsents, backupOwnRecordText } from "../../settings";
import { BrandBackdrop, BrandMark } from "../../kit/brand/BrandArt";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { Field, Note, inputClass } from "../formBits";
import { normalizeInviteCode } from "../inviteCode";
import { AgentStep, paperEdit } from "./AgentStep";
import { ConsentChecklist, allConsentsGranted, type ConsentAnswers } from "./ConsentChecklist";
import { OnboardingSlides } from "./OnboardingSlides";
import { linkButton, primaryButton, secondaryButton } from "./onboardingLook";
import { pickBackupArchive, restoreBackup } from "./onboardingRestore";
import {
  OnboardingError,
  ReferralRefused,
  buildOnboardingDraft,
  createFirstAgent,
  createWallet,
  importWallet,
  initialMarks,
  restoreOnboardingAgents,
  signInWithCodes,
  type OnboardingDraft,
  type OnboardingMode,
} from "./onboardingFlow";

type Step = "password" | "redeem" | "agent";
const stepNumber: Record<Step, number> = { password: 1, redeem: 2, agent: 3 };

type FlowError = { kind: "app"; key: CatalogKey; vars?: Record<string, string> } | { kind: "relayed"; message: string };

function flowError(reason: unknown): FlowError {
  if (reason instanceof OnboardingError) return { kind: "app", key: reason.key };
  if (reason instanceof OpenDialogUnavailableError) return { kind: "app", key: "account.onboarding.restore.noHost" };
  if (reason instanceof ReferralRefused) return { kind: "app", key: "components.profileDialog.refusedReason", vars: { reason: reason.reason } };
  return { kind: "relayed", message: errorText(reason) };
}

const easeOut = "cubic-bezier(0.22, 1, 0.36, 1)";
// The whole block rises in once; each step rises in after the last one has faded out upwards.
const blockEnter = { y: 16, duration: 550, easing: easeOut };
const stepEnter = { y: 10, duration: 340, easing: easeOut };
const stepExit = { y: -6, duration: 180, easing: easeOut };

function StepIndicator({ current }: { current: number }) {
  const t = useTranslate();
  return (
    <div role="img" aria-label={t("account.onboarding.stepAriaLabel", { current: String(current), steps: "3" })} className="mb-4 flex items-center">
      {[1, 2, 3].map((n) => (
        <div key={n} className="flex items-center">
          {n > 1 ? <span className={mergeClasses("mx-1 h-0 w-8 border-t-2", n <= current ? "border-accent" : "border-dashed border-line-strong")} /> : null}
          <span
            className={mergeClasses(
              "block h-2.5 w-2.5 rounded-full",
              n <= current ? "bg-accent" : "bg-line-strong",
              n === current && "ring-2 ring-accent/40 ring-offset-2 ring-offset-surface",
            )}
          />
        </div>
      ))}
    </div>
  );
}

export type OnboardingProps = { client: SidecarClient; onDone: () => void };

export function Onboarding({ client, onDone }: OnboardingProps) {
  const t = useTranslate();
  const [step, setStep] = useState<Step>("password");
  const [mode, setMode] = useState<OnboardingMode>("create");
  const [passphrase, setPassphrase] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const [mnemonic, setMnemonic] = useState("");
  const [codeField, setCodeField] = useState<"invite" | "redeem">("invite");
  const [inviteCode, setInviteCode] = useState("");
  const [redeemCode, setRedeemCode] = useState("");
  const marks = useRef({ ...initialMarks });
  const [, setMarksShown] = useState(0);
  const [consents, setConsents] = useState<ConsentAnswers>(allConsentsGranted);
  const [prepared, setPrepared] = useState<OnboardingDraft | null>(null);
  const [draft, setDraft] = useState<AgentConfig | null>(null);
  const [view, setView] = useState<OnboardingDraft["view"]>("rec");
  const [archivePath, setArchivePath] = useState<string | null>(null);
  const [manifest, setManifest] = useState<BackupManifest | null>(null);
  const [archivePassphrase, setArchivePassphrase] = useState("");
  const [ownRecords, setOwnRecords] = useState<NonNullable<BackupStatus["ownRecords"]>>([]);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<FlowError | null>(null);

  async function run(work: () => Promise<void>) {
    setBusy(true);
    setError(null);
    try {
      await work();
    } catch (reason) {
      setError(flowError(reason));
    } finally {
      setBusy(false);
    }
  }

  const submitWallet = () =>
    run(async () => {
      if (mode === "create") await createWallet(client, passphrase, confirmation);
      else await importWallet(client, mnemonic, passphrase, confirmation);
      setPassphrase("");
      setConfirmation("");
      setMnemonic("");
      setStep("redeem");
    });

  const openRestore = () =>
    run(async () => {
      setMode("restore");
      setOwnRecords((await client.backupStatus())?.ownRecords ?? []);
    });

  const chooseArchive = () =>
    run(async () => {
      const path = await pickBackupArchive(t("settings.backup.chooseArchive"));
      if (path === null) return;
      setArchivePath(path);
      setManifest(await client.backupInspect(path));
    });

  const submitBackupRestore = () =>
    run(async () => {
      if (archivePath === null) return;
      await restoreBackup(client, archivePath, archivePassphrase);
      onDone();
    });

  const submitContinue = () =>
    run(async () => {
      try {
        await signInWithCodes(client, marks.current, inviteCode, redeemCode);
      } finally {
        setMarksShown((n) => n + 1);
      }
      const built = await buildOnboardingDraft(client, mode);
      recordConsents(consents);
      setPrepared(built);
      setDraft(built.draft);
      setView(built.view);
      setStep("agent");
    });

  const submitAgent = () =>
    run(async () => {
      await createFirstAgent(client, draft, mode);
      onDone();
    });

  const submitRestore = () =>
    run(async () => {
      await restoreOnboardingAgents(client, prepared?.restorable ?? []);
      onDone();
    });

  const custom = step === "agent" && view === "custom";
  const busyLabel = (idle: CatalogKey, working: CatalogKey) => t(busy ? working : idle);

  let content: ReactNode;
  if (step === "password") {
    const passphraseFields = (
      <>
        <Field label={t("account.onboarding.password.passphraseLabel")}>
          <input type="password" autoComplete="new-password" className={inputClass} value={passphrase} onChange={(e) => setPassphrase(e.target.value)} />
        </Field>
        <Field label={t("account.onboarding.password.confirmLabel")}>
          <input type="password" autoComplete="new-password" className={inputClass} value={confirmation} onChange={(e) => setConfirmation(e.target.value)} />
        </Field>
      </>
    );
    content =
      mode === "restore" ? (
        <div className="flex flex-1 flex-col gap-3">
          <p className="m-0 text-[13px] text-text-2">{t("account.onboarding.restore.body")}</p>
          {ownRecords.length > 0 ? (
            <Note tone="warn">
              {t("settings.backup.restoreBlocked")} {ownRecords.map((record) => backupOwnRecordText(t, record)).join(" · ")}{" "}
              {t("account.onboarding.restore.blockedHow")}
            </Note>
          ) : (
            <>
              <button type="button" className={mergeClasses(secondaryButton, "self-start")} disabled={busy} onClick={() => void chooseArchive()}>
                {t("settings.backup.chooseArchive")}
              </button>
              {manifest ? (
                <div className="text-[12px] text-text-2">
                  <div className="font-mono">{archivePath}</div>
                  <div>{t("settings.backup.manifestCreated", { when: formatDateTime(manifest.createdAt) })}</div>
                  <div>{t("settings.backup.manifestWallet", { wallet: manifest.walletId ?? "—" })}</div>
                  {manifest.includesKeystore === false ? <Note tone="warn">{t("account.onboarding.restore.noKeystore")}</Note> : null}
                </div>
              ) : null}
              <Field label={t("settings.backup.passphrase")}>
                <input type="password" autoComplete="off" className={inputClass} value={archivePassphrase} onChange={(e) => setArchivePassphrase(e.target.value)} />
              </Field>
            </>
          )}
          <Note>{t("account.onboarding.restore.note")}</Note>
          <div className="flex items-center justify-between gap-3">
            <button type="button" className={linkButton} disabled={busy} onClick={() => setMode("import")}>
              {t("account.onboarding.restore.backLink")}
            </button>
            {ownRecords.length === 0 ? (
              <button type="button" className={primaryButton} disabled={busy || manifest === null || archivePassphrase === ""} onClick={() => void submitBackupRestore()}>
                {busyLabel("settings.backup.restoreConfirm", "settings.backup.restoring")}
              </button>
            ) : null}
          </div>
        </div>
      ) : mode === "create" ? (
        <form className="flex flex-col gap-3" onSubmit={(e) => (e.preventDefault(), void submitWallet())}>
          <p className="m-0 text-[13px] text-text-2">{t("account.onboarding.password.body")}</p>
          {passphraseFields}
          <Note>{t("account.onboarding.password.note")}</Note>
          <div className="flex items-center justify-between gap-3">
            <button type="button" className={linkButton} disabled={busy} onClick={() => setMode("import")}>
              {t("account.onboarding.password.importLink")}
            </button>
            <button type="submit" className={primaryButton} disabled={busy}>
              {busyLabel("account.onboarding.next", "account.onboarding.creating")}
            </button>
          </div>
        </form>
      ) : (
        <form className="flex flex-col gap-3" onSubmit={(e) => (e.preventDefault(), void submitWallet())}>
          <p className="m-0 text-[13px] text-text-2">{t("account.onboarding.password.importBody")}</p>
          <div className="flex flex-col gap-1 text-[13px]">
            {/* The help mark sits outside the label, so the field's name is the label alone. */}
            <span className="flex items-center text-muted">
              <label htmlFor="onboarding-mnemonic">{t("account.onboarding.password.mnemonicLabel")}</label>
              <HelpTip text={t("account.onboarding.password.importNote")} />
            </span>
            <textarea
              id="onboarding-mnemonic"
              rows={3}
              spellCheck={false}
              autoComplete="off"
              className={inputClass}
              value={mnemonic}
              onChange={(e) => setMnemonic(e.target.value)}
            />
          </div>
          {passphraseFields}
          <div className="flex items-center justify-between gap-3">
            <span className="flex flex-wrap items-center gap-1.5 text-[12px] text-muted">
              <button type="button" className={linkButton} disabled={busy} onClick={() => setMode("create")}>
                {t("account.onboarding.password.backLink")}
              </button>
              ·
              <button type="button" className={linkButton} disabled={busy} onClick={() => void openRestore()}>
                {t("account.onboarding.restore.link")}
              </button>
            </span>
            <button type="submit" className={primaryButton} disabled={busy}>
              {busyLabel("account.onboarding.importWallet", "account.onboarding.importing")}
            </button>
          </div>
        </form>
      );
  } else if (step === "redeem") {
    const { referral, redeemed } = marks.current;
    content = (
      <form className="flex flex-col gap-3" onSubmit={(e) => (e.preventDefault(), void submitContinue())}>
        {codeField === "invite" ? (
          <Field label={t("account.onboarding.redeem.inviteLabel")}>
            <input
              className={inputClass}
              placeholder={t("account.onboarding.redeem.invitePlaceholder")}
              value={inviteCode}
              onChange={(e) => setInviteCode(normalizeInviteCode(e.target.value))}
            />
          </Field>
        ) : (
          <Field label={t("account.onboarding.redeem.fieldLabel")}>
            <input className={inputClass} placeholder={t("account.onboarding.redeem.placeholder")} value={redeemCode} onChange={(e) => setRedeemCode(e.target.value)} />
          </Field>
        )}
        <button type="button" className={mergeClasses(linkButton, "self-start")} onClick={() => setCodeField(codeField === "invite" ? "redeem" : "invite")}>
          {t(codeField === "invite" ? "account.onboarding.redeem.showRedeem" : "account.onboarding.redeem.showInvite")}
        </button>
        {referral ? <Note tone="ok">{t(referral === "bound" ? "components.profileDialog.bound" : "components.profileDialog.alreadyBound")}</Note> : null}
        {redeemed ? <Note tone="ok">{t("account.onboarding.redeem.alreadyApplied")}</Note> : null}
        <ConsentChecklist answers={consents} onChange={setConsents} linkClass={linkButton} />
        <Note>{t("account.onboarding.redeem.note")}</Note>
        <div className="flex justify-end">
          <button type="submit" className={primaryButton} disabled={busy}>
            {busyLabel("account.onboarding.redeem.continue", "account.onboarding.redeem.signingIn")}
          </button>
        </div>
      </form>
    );
  } else {
    content =
      prepared && draft ? (
        <AgentStep
          client={client}
          prepared={prepared}
          draft={draft}
          onEdit={(edit: AgentEdit) => setDraft((current) => (current ? paperEdit(current, edit) : current))}
          view={view}
          setView={setView}
          busy={busy}
          onCreate={() => void submitAgent()}
          onRestore={() => void submitRestore()}
          onEnter={onDone}
        />
      ) : null;
  }

  return (
    <main data-screen="onboarding" className="fixed inset-0 overflow-auto bg-[#0b1d26] text-text">
      <BrandBackdrop className="pointer-events-none fixed inset-0 h-full w-full" />
      <div aria-hidden="true" className="pointer-events-none fixed inset-0 bg-gradient-to-b from-black/35 via-black/50 to-black/75" />
      <div className="absolute right-4 top-4 z-10">
        <LanguageMenu variant="overlay" />
      </div>
      <div className="relative flex min-h-full flex-col items-center justify-center gap-4 px-4 py-6 [@media(max-height:700px)]:gap-2 [@media(max-height:700px)]:py-3">
        <Presence
          id="onboarding"
          initial
          className="flex w-full max-w-[848px] flex-col items-center gap-4 [@media(max-height:700px)]:gap-2"
          enter={blockEnter}
          exit={blockEnter}
        >
          <div className="flex flex-col items-center text-center">
            <BrandMark className="h-[44px] w-auto [@media(max-height:700px)]:h-[34px]" />
            <p className="m-0 mt-2 text-[14px] text-white/85">{t("account.onboarding.tagline1")}</p>
            <p className="m-0 text-[14px] text-white/60">{t("account.onboarding.tagline2")}</p>
          </div>
          <section
            className={mergeClasses(
              "flex w-full overflow-hidden rounded-[14px] border border-line bg-surface shadow-2xl",
              custom ? "h-[446px]" : "min-h-[446px]",
            )}
          >
            <OnboardingSlides className="max-[719px]:hidden" />
            <div className="flex min-h-0 min-w-0 flex-1 flex-col p-6">
              <StepIndicator current={stepNumber[step]} />
              <Presence id={step} className="flex min-h-0 flex-1 flex-col" enter={stepEnter} exit={stepExit}>
                {content}
              </Presence>
            </div>
          </section>
        </Presence>
        {error ? (
          <p role="alert" className="m-0 max-w-[848px] whitespace-pre-line rounded-[8px] bg-black/60 px-3 py-2 text-[13px] text-[#ff8f8f]">
            {error.kind === "app" ? t(error.key, error.vars) : error.message}
          </p>
        ) : null}
      </div>
    </main>
  );
}
