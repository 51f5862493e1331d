// The first-run flow: a wallet (created or imported), the sign-in with optional codes and the data
// consents, then the first paper agent. It only moves forward and calls `onDone` when it is finished.

import { useRef, useState, type ReactNode } from "react";
import { formatDateTime, formatUsdLimit, unlimitedCount, unlimitedUsd } from "../../shell/format";
import { LanguageMenu, useTranslate } from "../../shell/i18n";
import { errorText } from "../../shell/kit";
import { mergeClasses } from "../../shell/cn";
import type { CatalogKey } from "../../locales/catalogKey";
import type { AgentConfig, BackupManifest, BackupStatus } from "../../runtime-client/types";
import { OpenDialogUnavailableError } from "../../runtime-client/openDialog";
import type { OnboardingProps } from "../placeholderScreens";
import { Field, Note, inputClass } from "../formBits";
import { normalizeInviteCode } from "../inviteCode";
import { pickBackupArchive, restoreBackup } from "./onboardingRestore";
import { consentItems, recordConsents, type ConsentId } from "./onboardingConsents";
import {
  OnboardingError,
  ReferralRefused,
  buildOnboardingDraft,
  createFirstAgent,
  createWallet,
  importWallet,
  initialMarks,
  maxAgents,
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

const primaryButton =
  "rounded-[8px] bg-accent px-4 py-2 text-[13px] font-semibold tracking-wide text-on-accent hover:bg-accent-hover disabled:opacity-60";
const secondaryButton = "rounded-[8px] border border-line-strong bg-surface-2 px-3 py-1.5 text-[13px] text-text hover:bg-surface disabled:opacity-60";
const linkButton = "border-0 bg-transparent p-0 text-[12px] text-accent hover:underline disabled:opacity-50 disabled:no-underline";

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

function Tile({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-[8px] border border-line bg-surface-2 px-3 py-2">
      <div className="text-[11px] text-muted">{label}</div>
      <div className="text-[13px] text-text">{value}</div>
    </div>
  );
}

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
  const [consents, setConsents] = useState<Record<ConsentId, boolean>>({ improveHarness: true, modelResearch: true, publicLeaderboard: true });
  const [prepared, setPrepared] = useState<OnboardingDraft | null>(null);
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
      setView(built.view);
      setStep("agent");
    });

  const submitAgent = () =>
    run(async () => {
      await createFirstAgent(client, prepared?.draft ?? null, mode);
      onDone();
    });

  const submitRestore = () =>
    run(async () => {
      await restoreOnboardingAgents(client, prepared?.restorable ?? []);
      onDone();
    });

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
              {t("settings.backup.restoreBlocked")} {ownRecords.map((record) => record.kind).join(" · ")}. {t("account.onboarding.restore.blockedHow")}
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
          <Field label={t("account.onboarding.password.mnemonicLabel")}>
            <textarea
              rows={3}
              spellCheck={false}
              autoComplete="off"
              className={inputClass}
              value={mnemonic}
              onChange={(e) => setMnemonic(e.target.value)}
            />
          </Field>
          <Note>{t("account.onboarding.password.importNote")}</Note>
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
        <fieldset className="m-0 flex flex-col gap-1.5 border-0 p-0">
          <legend className="mb-1 text-[12px] font-semibold text-text">{t("legal.heading")}</legend>
          {consentItems.map((item) => (
            <label key={item.id} htmlFor={`consent-${item.id}`} className="flex items-center gap-2 text-[12px] text-text-2">
              <input
                id={`consent-${item.id}`}
                type="checkbox"
                checked={consents[item.id]}
                onChange={(e) => setConsents({ ...consents, [item.id]: e.target.checked })}
              />
              {t(item.label)}
            </label>
          ))}
        </fieldset>
        <Note>{t("account.onboarding.redeem.note")}</Note>
        <div className="flex justify-end">
          <button type="submit" className={primaryButton} disabled={busy}>
            {busyLabel("account.onboarding.redeem.continue", "account.onboarding.redeem.signingIn")}
          </button>
        </div>
      </form>
    );
  } else {
    content = prepared ? <AgentStep prepared={prepared} view={view} setView={setView} busy={busy} onCreate={submitAgent} onRestore={submitRestore} onEnter={onDone} /> : null;
  }

  return (
    <main data-screen="onboarding" className="fixed inset-0 flex flex-col items-center justify-center gap-5 overflow-auto bg-bg p-6">
      <div className="absolute right-4 top-4">
        <LanguageMenu variant="toolbar" />
      </div>
      <div className="text-center">
        <div className="font-display text-[24px] font-semibold text-text">Tavrelin</div>
        <p className="m-0 text-[14px] text-text-2">{t("account.onboarding.tagline1")}</p>
        <p className="m-0 text-[14px] text-text-2">{t("account.onboarding.tagline2")}</p>
      </div>
      <section className="flex min-h-[446px] w-full max-w-[560px] flex-col rounded-[12px] border border-line bg-surface p-6 shadow-lg">
        <StepIndicator current={stepNumber[step]} />
        {content}
      </section>
      {error ? (
        <p role="alert" className="m-0 max-w-[560px] whitespace-pre-line text-[13px] text-danger">
          {error.kind === "app" ? t(error.key, error.vars) : error.message}
        </p>
      ) : null}
    </main>
  );
}

function orderLimitText(agent: AgentConfig, t: ReturnType<typeof useTranslate>): string {
  const orders = agent.autoLimits?.maxDailyOrders ?? unlimitedCount;
  return orders >= unlimitedCount ? t("account.onboarding.agent.unlimited") : String(orders);
}

function AgentStep({
  prepared,
  view,
  setView,
  busy,
  onCreate,
  onRestore,
  onEnter,
}: {
  prepared: OnboardingDraft;
  view: OnboardingDraft["view"];
  setView: (view: OnboardingDraft["view"]) => void;
  busy: boolean;
  onCreate: () => void;
  onRestore: () => void;
  onEnter: () => void;
}) {
  const t = useTranslate();
  const { existingCount, restorable, draft } = prepared;
  const plural = (count: number) => (count === 1 ? "_one" : "_other");
  const actions = (label: ReactNode, onClick: () => void) => (
    <div className="mt-auto flex justify-end pt-3">
      <button type="button" className={primaryButton} disabled={busy} onClick={onClick}>
        {label}
      </button>
    </div>
  );
  if (view === "resume") {
    const full = existingCount >= maxAgents;
    return (
      <div className="flex flex-1 flex-col gap-3">
        <p className="m-0 text-[13px] text-text-2">{t(`account.onboarding.agent.resumeBody${plural(existingCount)}` as CatalogKey, { count: String(existingCount) })}</p>
        <button type="button" className={mergeClasses(linkButton, "self-start")} disabled={busy || full} onClick={() => setView("rec")}>
          {t("account.onboarding.agent.createAnywayLink")}
        </button>
        {full ? <Note tone="warn">{t("account.onboarding.agent.limitReached", { max: String(maxAgents) })}</Note> : null}
        {restorable.length > 0 ? (
          <button type="button" className={mergeClasses(linkButton, "self-start")} disabled={busy} onClick={() => setView("restore")}>
            {t(`account.onboarding.agent.resumeRestoreLink${plural(restorable.length)}` as CatalogKey, { count: String(restorable.length) })}
          </button>
        ) : null}
        <Note>{t("account.onboarding.agent.resumeNote")}</Note>
        {actions(t("account.onboarding.agent.enterConsole"), onEnter)}
      </div>
    );
  }
  if (view === "restore") {
    return (
      <div className="flex flex-1 flex-col gap-3">
        {existingCount > 0 ? (
          <button type="button" className={mergeClasses(linkButton, "self-start")} onClick={() => setView("resume")}>
            {t("account.onboarding.agent.resumeBackLink")}
          </button>
        ) : null}
        <p className="m-0 text-[13px] text-text-2">{t(`account.onboarding.agent.restoreBody${plural(restorable.length)}` as CatalogKey, { count: String(restorable.length) })}</p>
        <div className="flex flex-wrap gap-2">
          {restorable.map((row) => (
            <span key={row.agentId} className="rounded-full border border-line bg-surface-2 px-2.5 py-0.5 font-mono text-[12px] text-text">
              {row.agentId} · w{row.walletIndex}
            </span>
          ))}
        </div>
        <button type="button" className={mergeClasses(linkButton, "self-start")} disabled={busy} onClick={() => setView("rec")}>
          {t("account.onboarding.agent.restoreSkipLink")}
        </button>
        <Note>{t("account.onboarding.agent.restoreNote")}</Note>
        {actions(t(busy ? "account.onboarding.agent.restoring" : "account.onboarding.agent.restoreButton"), onRestore)}
      </div>
    );
  }
  return (
    <div className="flex flex-1 flex-col gap-3">
      {existingCount > 0 || restorable.length > 0 ? (
        <button type="button" className={mergeClasses(linkButton, "self-start")} onClick={() => setView(existingCount > 0 ? "resume" : "restore")}>
          {t(existingCount > 0 ? "account.onboarding.agent.resumeBackLink" : "account.onboarding.agent.restoreBackLink")}
        </button>
      ) : null}
      <p className="m-0 text-[13px] text-text-2">{t("account.onboarding.agent.recBody")}</p>
      <div className="grid grid-cols-2 gap-2">
        <Tile label={t("account.onboarding.agent.tileVenueLabel")} value={t("account.onboarding.agent.tileVenueValue")} />
        <Tile label={t("account.onboarding.agent.tileModeLabel")} value={t("account.onboarding.agent.tileModeValue")} />
        <Tile label={t("account.onboarding.agent.tileExposureLabel")} value={formatUsdLimit(draft.autoLimits?.maxTotalExposureUsd ?? unlimitedUsd)} />
        <Tile label={t("account.onboarding.agent.tileOrdersLabel")} value={orderLimitText(draft, t)} />
      </div>
      <Note>{t("account.onboarding.agent.recNote")}</Note>
      {actions(t(busy ? "account.onboarding.creating" : "account.onboarding.createAgent"), onCreate)}
    </div>
  );
}
