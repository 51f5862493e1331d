// Backup and restore of the whole install. The runtime writes, inspects and restores archives; this
// section collects the choices, restarts the runtime to carry out a queued restore, takes the queue back
// when that restart fails, and shows the runtime's report of the last restore until it is acknowledged.

import { useEffect, useRef, useState } from "react";
import { activateAgentRuntime, rememberUnlockPassphrase } from "../../runtime-client/activation";
import { hostInvoke } from "../../runtime-client/host";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import type { BackupManifest, BackupStatus } from "../../runtime-client/types";
import type { RouteId } from "../../kit/navigation/routes";
import { ConfirmDialog } from "../../kit/dialogs";
import { formatDateTime } from "../../kit/format";
import { pluralGroup, useTranslate, type CatalogKey, type PluralUnder, type TranslateFn } from "../../kit/i18n";
import { errorText, fieldClass, labelClass, useRequestTurns } from "../kit/panelKit";
import { minExportPassphrase, restartFailureText, restartReasonKey } from "./queuedOperation";

export type BackupOwnRecord = { kind: string; [field: string]: unknown };
export type RestoreReport = {
  entries: number;
  keystoreKept?: boolean;
  disabledScriptSources?: string[];
  unrunnableAgents?: { agentId: string; skill: string; reason: string }[];
  rejected?: string[];
  warnings?: string[];
};
export type ShownManifest = BackupManifest & { appVersion?: string; includesHistory?: boolean; entries?: unknown[] };

export const backupFileFilter = { name: "tavrelin backup", extensions: ["tvbackup"] };

// Kinds with a count name a plural pair, so "1 agent" and "2 agents" both read right.
const ownRecordKeys = {
  agents: { plural: "agents", count: "count" },
  history: { key: "settings.backup.ownRecord.history" },
  autonomyState: { plural: "autonomyState", count: "agents" },
  judgments: { plural: "judgments", count: "agents" },
  strategySnapshot: { plural: "strategySnapshot", count: "agents" },
  strategyNotebook: { key: "settings.backup.ownRecord.strategyNotebook" },
  memory: { key: "settings.backup.ownRecord.memory" },
} as const satisfies Record<string, OwnRecordText>;

type OwnRecordText = { key: CatalogKey } | { plural: PluralUnder<"settings.backup.ownRecord">; count: string };

const ownRecordPlural = pluralGroup("settings.backup.ownRecord");

/** One line for what the install already holds; an unknown kind gives an empty line. */
export function backupOwnRecordText(t: TranslateFn, record: BackupOwnRecord): string {
  const entry = (ownRecordKeys as Record<string, OwnRecordText>)[record.kind];
  if (!entry) return "";
  if ("key" in entry) return t(entry.key);
  const count = record[entry.count];
  return t(ownRecordPlural(entry.plural, typeof count === "number" ? count : Number(count)), { count: String(count ?? "") });
}

/** The export can run once the passphrase is long enough, repeated exactly, and a folder is chosen. */
export function exportReady(passphrase: string, again: string, folder: string | null): boolean {
  return passphrase.length >= minExportPassphrase && passphrase === again && folder !== null && folder !== "";
}

function reportOf(status: BackupStatus | null): RestoreReport | null {
  const report = status?.report;
  return typeof report === "object" && report !== null ? (report as RestoreReport) : null;
}

async function openHostDialog(options: Parameters<typeof import("../../runtime-client/openDialog").openDialog>[0]): Promise<string | null> {
  const { openDialog, chosenPath } = await import("../../runtime-client/openDialog");
  return chosenPath(await openDialog(options));
}

async function appVersion(): Promise<string | undefined> {
  try {
    const version = await hostInvoke()?.("plugin:app|version", {});
    return typeof version === "string" ? version : undefined;
  } catch {
    return undefined;
  }
}

export type BackupSectionProps = {
  client: SidecarClient;
  supported: boolean;
  status: BackupStatus | null;
  onDidRestore: () => void;
  /** Opens the wallet panel, where a recovery phrase is imported. */
  navigate?: (route: RouteId) => void;
  /** A written archive changes what the reset knows of the last backup: the panel reads the status again. */
  onDidExport?: () => void;
};

type Open = "none" | "export" | "restore";

export function BackupSection({ client, supported, status, onDidRestore, onDidExport, navigate }: BackupSectionProps) {
  const t = useTranslate();
  const turns = useRequestTurns();
  const [open, setOpen] = useState<Open>("none");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | undefined>();
  const [folder, setFolder] = useState<string | null>(null);
  const [passphrase, setPassphrase] = useState("");
  const [again, setAgain] = useState("");
  const [includeHistory, setIncludeHistory] = useState(true);
  const [includeKeystore, setIncludeKeystore] = useState(false);
  const [exported, setExported] = useState<{ path: string; warnings: string[] } | null>(null);
  const [archive, setArchive] = useState<string | null>(null);
  const [manifest, setManifest] = useState<ShownManifest | null>(null);
  const [restorePassphrase, setRestorePassphrase] = useState("");
  const [report, setReport] = useState<RestoreReport | null>(null);

  useEffect(() => {
    const next = reportOf(status);
    if (next) setReport(next);
  }, [status]);

  // An answer without the list counts as empty; before the first answer nothing is known.
  const ownRecords = status === null ? null : Array.isArray(status.ownRecords) ? status.ownRecords : [];
  const restoreAllowed = ownRecords !== null && ownRecords.length === 0;

  const openDialogOf = (which: Open) => {
    setBusy(false);
    setError(undefined);
    setFolder(null);
    setPassphrase("");
    setAgain("");
    setIncludeHistory(true);
    setIncludeKeystore(false);
    setExported(null);
    setArchive(null);
    setManifest(null);
    setRestorePassphrase("");
    turns.begin("archive");
    setOpen(which);
  };
  const close = () => {
    if (!busy) setOpen("none");
  };

  const chooseFolder = async () => {
    setError(undefined);
    try {
      const path = await openHostDialog({ directory: true, multiple: false, title: t("settings.backup.chooseFolder") });
      if (path !== null && turns.alive()) setFolder(path);
    } catch (reason) {
      if (turns.alive()) setError(errorText(reason));
    }
  };

  const runExport = async () => {
    if (exported) {
      setOpen("none");
      return;
    }
    if (!exportReady(passphrase, again, folder) || folder === null) return;
    setBusy(true);
    setError(undefined);
    try {
      const version = await appVersion();
      const answer = (await client.backupExport({
        directory: folder,
        passphrase,
        includeHistory,
        includeKeystore,
        ...(version !== undefined ? { appVersion: version } : {}),
      })) as { path?: string; warnings?: string[] };
      onDidExport?.();
      if (turns.alive()) setExported({ path: String(answer?.path ?? ""), warnings: answer?.warnings ?? [] });
    } catch (reason) {
      if (turns.alive()) setError(errorText(reason));
    } finally {
      if (turns.alive()) setBusy(false);
    }
  };

  const chooseArchive = async () => {
    setError(undefined);
    setManifest(null);
    // A new choice makes any inspection still under way stale, and its passphrase belongs to the old file.
    const current = turns.begin("archive");
    setRestorePassphrase("");
    try {
      const path = await openHostDialog({ multiple: false, title: t("settings.backup.chooseArchive"), filters: [backupFileFilter] });
      if (path === null || !current()) return;
      setArchive(path);
      const answer = await client.backupInspect(path);
      if (current()) setManifest(answer as ShownManifest);
    } catch (reason) {
      if (current()) setError(errorText(reason));
    }
  };

  const runRestore = async () => {
    if (archive === null || manifest === null || restorePassphrase === "") return;
    setBusy(true);
    setError(undefined);
    try {
      await client.backupRestore(archive, restorePassphrase);
      rememberUnlockPassphrase(null);
      const warnings = await activateAgentRuntime(null, null, restartReasonKey);
      if (warnings.length > 0) {
        const failure = await restartFailureText(t, () => client.cancelBackupRestore(), warnings, {
          cancelled: "settings.backup.restartFailed",
          stillQueued: "settings.backup.restartFailedStillQueued",
        });
        if (turns.alive()) setError(failure);
        return;
      }
      if (turns.alive()) setOpen("none");
      onDidRestore();
    } catch (reason) {
      if (turns.alive()) setError(errorText(reason));
    } finally {
      if (turns.alive()) setBusy(false);
    }
  };

  const dismissReport = () => {
    setReport(null);
    client.ackRestoreReport().catch(() => undefined);
  };

  return (
    <div className="text-[13px]">
      <p className="mb-2 mt-0 text-muted">{t("settings.backup.description")}</p>
      <div className="flex flex-wrap gap-2">
        <button type="button" disabled={!supported} onClick={() => openDialogOf("export")}>
          {t("settings.backup.exportButton")}
        </button>
        {restoreAllowed ? (
          <button type="button" disabled={!supported} onClick={() => openDialogOf("restore")}>
            {t("settings.backup.restoreButton")}
          </button>
        ) : null}
      </div>
      {!supported ? <p className="mb-0 mt-2 text-muted">{t("settings.backup.desktopOnly")}</p> : null}
      {/* The outcome of the restore the user just ran comes first; the restored records are what the
          note below then counts as this install's own. */}
      {report ? <RestoreReportCard client={client} report={report} onDismiss={dismissReport} navigate={navigate} /> : null}
      {supported && ownRecords !== null && ownRecords.length > 0 ? (
        <div className="mt-2 text-text-2">
          <p className="m-0">{t("settings.backup.restoreBlocked")}</p>
          <ul className="my-1 list-disc pl-5">
            {ownRecords.map((record, i) => (
              <li key={i}>{backupOwnRecordText(t, record)}</li>
            ))}
          </ul>
          <p className="m-0 text-muted">{t("settings.backup.restoreBlockedHow")}</p>
        </div>
      ) : null}

      <ConfirmDialog
        open={open === "export"}
        title={t("settings.backup.exportDialogTitle")}
        confirmLabel={exported ? t("settings.backup.done") : t("settings.backup.exportConfirm")}
        confirmDisabled={!exported && !exportReady(passphrase, again, folder)}
        busy={busy}
        error={error}
        onConfirm={() => void runExport()}
        onCancel={close}
      >
        {exported ? (
          <div className="flex flex-col gap-1.5">
            <p className="m-0">{t("settings.backup.exportWrote")}</p>
            <code className="break-all font-mono text-[12px]">{exported.path}</code>
            {exported.warnings.map((w, i) => (
              <p key={i} className="m-0 text-warn">
                {w}
              </p>
            ))}
          </div>
        ) : (
          <div className="flex flex-col gap-2">
            <p className="m-0">{t("settings.backup.exportDialogBody")}</p>
            <label className={labelClass}>
              {t("settings.backup.passphrase")}
              <input type="password" className={fieldClass} disabled={busy} value={passphrase} onChange={(e) => setPassphrase(e.target.value)} />
            </label>
            <label className={labelClass}>
              {t("settings.backup.passphraseAgain")}
              <input type="password" className={fieldClass} disabled={busy} value={again} onChange={(e) => setAgain(e.target.value)} />
            </label>
            <p className="m-0 text-[12px] text-muted">{t("settings.backup.passphraseHint")}</p>
            <label className="flex items-center gap-2">
              <input type="checkbox" disabled={busy} checked={includeHistory} onChange={(e) => setIncludeHistory(e.target.checked)} />
              {t("settings.backup.includeHistory")}
            </label>
            <label className="flex items-center gap-2">
              <input type="checkbox" disabled={busy} checked={includeKeystore} onChange={(e) => setIncludeKeystore(e.target.checked)} />
              {t("settings.backup.includeKeystore")}
            </label>
            {includeKeystore ? <p className="m-0 font-semibold text-danger">{t("settings.backup.keystoreWarning")}</p> : null}
            <div className="flex flex-wrap items-center gap-2">
              <button type="button" disabled={busy} onClick={() => void chooseFolder()}>
                {t("settings.backup.chooseFolder")}
              </button>
              {folder ? <code className="break-all font-mono text-[12px]">{folder}</code> : null}
            </div>
          </div>
        )}
      </ConfirmDialog>

      <ConfirmDialog
        open={open === "restore"}
        danger
        title={t("settings.backup.restoreDialogTitle")}
        confirmLabel={t("settings.backup.restoreConfirm")}
        confirmDisabled={manifest === null || restorePassphrase === ""}
        busy={busy}
        error={error}
        onConfirm={() => void runRestore()}
        onCancel={close}
      >
        <div className="flex flex-col gap-2">
          <p className="m-0">{t("settings.backup.restoreDialogBody")}</p>
          <div className="flex flex-wrap items-center gap-2">
            <button type="button" disabled={busy} onClick={() => void chooseArchive()}>
              {t("settings.backup.chooseArchive")}
            </button>
            {archive ? <code className="break-all font-mono text-[12px]">{archive}</code> : null}
          </div>
          {manifest ? (
            <>
              <ManifestLines manifest={manifest} />
              <label className={labelClass}>
                {t("settings.backup.passphrase")}
                <input
                  type="password"
                  className={fieldClass}
                  disabled={busy}
                  value={restorePassphrase}
                  onChange={(e) => setRestorePassphrase(e.target.value)}
                />
              </label>
            </>
          ) : null}
          <p className="m-0 font-semibold text-danger">{t("settings.backup.restoreWarning")}</p>
          {busy ? <p className="m-0 text-muted">{t("settings.backup.restoring")}</p> : null}
        </div>
      </ConfirmDialog>
    </div>
  );
}

function ManifestLines({ manifest }: { manifest: ShownManifest }) {
  const t = useTranslate();
  const historyEntries = Array.isArray(manifest.entries) ? manifest.entries.length : 0;
  const contents = manifest.includesHistory
    ? t(pluralGroup("settings.backup")("manifestWithHistory", historyEntries), { count: String(historyEntries) })
    : t("settings.backup.manifestConfigOnly");
  return (
    <div className="flex flex-col gap-0.5 rounded-[8px] border border-line bg-surface-2 px-2.5 py-1.5 text-[13px]">
      <span>{t("settings.backup.manifestCreated", { when: formatDateTime(manifest.createdAt) })}</span>
      <span>{t("settings.backup.manifestVersion", { version: String(manifest.appVersion ?? "") })}</span>
      <span>{t("settings.backup.manifestWallet", { wallet: manifest.walletId || "—" })}</span>
      <span>{manifest.includesKeystore ? `${contents} ${t("settings.backup.manifestWithKeystore")}` : contents}</span>
    </div>
  );
}

/**
 * True when a restore that kept no keystore left the install without a wallet: the backup was written
 * without it, and only the recovery phrase brings the wallet back. Null until the runtime has answered.
 */
function useWalletMissing(client: SidecarClient, report: RestoreReport): boolean | null {
  const [missing, setMissing] = useState<boolean | null>(null);
  const kept = report.keystoreKept === true;
  useEffect(() => {
    if (kept) return;
    let live = true;
    client.walletStatus().then(
      (answer) => live && setMissing(answer.hasWallet === false),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [client, report, kept]);
  return kept ? false : missing;
}

function RestoreReportCard({
  client,
  report,
  onDismiss,
  navigate,
}: {
  client: SidecarClient;
  report: RestoreReport;
  onDismiss: () => void;
  navigate?: ((route: RouteId) => void) | undefined;
}) {
  const t = useTranslate();
  const walletMissing = useWalletMissing(client, report);
  const sources = report.disabledScriptSources ?? [];
  const rejected = report.rejected ?? [];
  // The report is the outcome of the restore the user just ran: it is brought into view, not left below the fold.
  const card = useRef<HTMLDivElement>(null);
  useEffect(() => {
    card.current?.scrollIntoView?.({ block: "nearest" });
  }, []);
  return (
    <div ref={card} role="status" className="mt-3 flex flex-col gap-1 rounded-[10px] border border-accent bg-accent-weak px-3 py-2 text-text">
      <strong>{t(pluralGroup("settings.backup")("reportHeading", report.entries), { count: String(report.entries) })}</strong>
      {report.keystoreKept ? <span>{t("settings.backup.reportKeystoreKept")}</span> : null}
      {walletMissing ? (
        <span className="font-semibold text-warn">{t("settings.backup.reportNoWallet")}</span>
      ) : null}
      {sources.length > 0 ? <span>{t("settings.backup.reportScriptSources", { sources: sources.join(", ") })}</span> : null}
      {(report.unrunnableAgents ?? []).map((a, i) => (
        <span key={i}>{t("settings.backup.reportUnrunnable", { agent: a.agentId, skill: a.skill, reason: a.reason })}</span>
      ))}
      {rejected.length > 0 ? <span>{t("settings.backup.reportRejected", { names: rejected.join(", ") })}</span> : null}
      {(report.warnings ?? []).map((w, i) => (
        <span key={`w${i}`} className="text-warn">
          {w}
        </span>
      ))}
      <div className="flex flex-wrap gap-2">
        {walletMissing && navigate ? (
          <button type="button" className="primary" onClick={() => navigate("settings:wallet")}>
            {t("settings.backup.reportImportPhrase")}
          </button>
        ) : null}
        <button type="button" onClick={onDismiss}>
          {t("settings.backup.reportDismiss")}
        </button>
      </div>
    </div>
  );
}
