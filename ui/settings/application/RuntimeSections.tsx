// The sections that act on the runtime process itself: its start-up options (read only when it starts),
// a restart that waits for it to answer again, and the clearing of its cached data at its next start.

import { useEffect, useState } from "react";
import type { HostEnvControl } from "../../runtime-client/useHostEnv";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { useTranslate } from "../../kit/i18n";
import type { RouteId } from "../../kit/navigation";
import { errorText, linkButtonClass, useRequestTurns } from "../kit/panelKit";
import { ButtonSpinner, SettingsToggleRow, settingsCard, settingsRow } from "./SettingsToggleRow";
import { waitForSidecar } from "./waitForSidecar";

export const noticeClass = "mt-2 flex flex-wrap items-center gap-3 rounded-[10px] border border-accent bg-accent-weak px-3 py-2 text-[13px] text-text";
export const primaryButton = "primary";

function RestartButton({ busy, disabled, onClick, primary }: { busy: boolean; disabled?: boolean; onClick: () => void; primary?: boolean }) {
  const t = useTranslate();
  return (
    <button type="button" className={primary ? primaryButton : undefined} disabled={busy || disabled} onClick={onClick}>
      {busy ? (
        <>
          <ButtonSpinner />
          {t("shell.sidecarExit.restarting")}
        </>
      ) : (
        t("settings.application.restartSidecar")
      )}
    </button>
  );
}

export function StartupOptionsSection({ host }: { host: HostEnvControl }) {
  const t = useTranslate();
  return (
    <>
      <p className="mb-2 mt-0 text-[13px] text-muted">{t("settings.application.sidecarStartupDesc")}</p>
      <div className={settingsCard}>
        <SettingsToggleRow
          label={t("settings.application.debugJudgmentLabel")}
          hint={t("settings.application.debugJudgmentHint")}
          desc={t("settings.application.debugJudgmentDesc")}
          checked={host.env.debugJudgment}
          disabled={!host.supported}
          onChange={(on) => host.set({ debugJudgment: on })}
        />
        <SettingsToggleRow
          label={t("settings.application.autounlockLabel")}
          desc={
            <>
              {t("settings.application.autounlockDescBefore")}
              <code className="font-mono">paper quickstart</code>
              {t("settings.application.autounlockDescAfter")}
            </>
          }
          checked={host.env.insecurePaperAutounlock}
          disabled={!host.supported}
          onChange={(on) => host.set({ insecurePaperAutounlock: on })}
        />
      </div>
      {!host.supported ? <p className="mb-0 mt-2 text-[13px] text-muted">{t("settings.application.notSupportedNote")}</p> : null}
      {host.needsRestart ? (
        <div className={noticeClass}>
          <span className="flex-1">{t("settings.application.needsRestartNote")}</span>
          <RestartButton primary busy={host.restarting} onClick={() => void host.restart()} />
        </div>
      ) : null}
    </>
  );
}

export function RestartSection({
  host,
  client,
  navigate,
  waiting,
  setWaiting,
}: {
  host: HostEnvControl;
  client: SidecarClient;
  navigate: (route: RouteId) => void;
  waiting: boolean;
  setWaiting: (waiting: boolean) => void;
}) {
  const t = useTranslate();
  const turns = useRequestTurns();
  const onRestart = async () => {
    if (!(await host.restart())) return;
    setWaiting(true);
    await waitForSidecar(() => client.cacheStatus());
    if (!turns.alive()) return;
    setWaiting(false);
    navigate("run");
  };
  return (
    <>
      <div className={settingsCard}>
        <div className={settingsRow}>
          <div className="flex items-center gap-3">
            <p className="m-0 flex-1 text-[13px] text-muted">{t("settings.application.restartDesc")}</p>
            <RestartButton busy={host.restarting || waiting} disabled={!host.supported} onClick={() => void onRestart()} />
          </div>
        </div>
      </div>
      {host.restarts > 0 && !host.restarting && !host.error ? (
        <p className="mb-0 mt-2 text-[13px] text-ok">{t("settings.application.restartedNote")}</p>
      ) : null}
      {host.error ? (
        <p role="alert" className="mb-0 mt-2 text-[13px] text-danger">
          {host.error}
        </p>
      ) : null}
    </>
  );
}

export type CacheStatus = { clearPending: boolean };

function clearPendingOf(answer: unknown): boolean {
  return typeof answer === "object" && answer !== null && (answer as CacheStatus).clearPending === true;
}

export type MaintenanceSectionProps = {
  client: SidecarClient;
  restart?: () => Promise<boolean>;
  restarting: boolean;
  restarts: number;
};

export function MaintenanceSection({ client, restart, restarting, restarts }: MaintenanceSectionProps) {
  const t = useTranslate();
  const turns = useRequestTurns();
  const [queued, setQueued] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    const current = turns.begin("status");
    client.cacheStatus().then(
      (answer) => {
        if (current()) setQueued(clearPendingOf(answer));
      },
      () => undefined,
    );
  }, [client, restarts, turns]);

  const confirm = async () => {
    setError(null);
    const current = turns.begin("status");
    try {
      const answer = await client.clearCache();
      if (!current()) return;
      setQueued(clearPendingOf(answer));
      setConfirming(false);
    } catch (reason) {
      if (turns.alive()) setError(errorText(reason));
    }
  };

  return (
    <div className={settingsCard}>
      <div className={settingsRow}>
        <div className="flex flex-wrap items-center gap-3">
          {queued ? (
            <button type="button" disabled>
              {t("settings.maintenance.clearQueued")}
            </button>
          ) : confirming ? (
            <>
              <button type="button" className={primaryButton} onClick={() => void confirm()}>
                {t("settings.maintenance.confirmClear")}
              </button>
              <button type="button" className={linkButtonClass} onClick={() => setConfirming(false)}>
                {t("common.cancel")}
              </button>
            </>
          ) : (
            <>
              <button type="button" onClick={() => setConfirming(true)}>
                {t("settings.maintenance.clearData")}
              </button>
              <span className="text-[13px] text-muted">{t("settings.maintenance.appliesNext")}</span>
            </>
          )}
        </div>
        {confirming && !queued ? <p className="m-0 text-[13px] text-warn">{t("settings.maintenance.warning")}</p> : null}
        {error ? (
          <p role="alert" className="m-0 text-[13px] text-danger">
            {error}
          </p>
        ) : null}
        {queued ? (
          <div className={noticeClass}>
            <span className="flex-1">{t("settings.maintenance.queuedNote")}</span>
            {restart ? <RestartButton primary busy={restarting} onClick={() => void restart()} /> : null}
          </div>
        ) : null}
      </div>
    </div>
  );
}
