// The settings panel about the application itself: version and updates, language, appearance, data
// controls, keep-awake, the runtime's start-up options, restart and cached data, the regional note,
// backup and restore, and the factory reset.

import { useCallback, useState } from "react";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import type { BackupStatus } from "../../runtime-client/types";
import { useHostEnv } from "../../runtime-client/useHostEnv";
import { useTranslate } from "../../kit/i18n";
import type { RouteId } from "../../kit/navigation";
import { usePolling } from "../../kit/usePolling";
import { SectionHeading } from "../../kit/widgets";
import { BackupSection } from "./BackupSection";
import { AppearanceSection, DataControlsSection, LanguageSection, PowerSection, UpdatesSection } from "./GeneralSections";
import { ResetSection, type LastBackup } from "./ResetSection";
import { MaintenanceSection, RestartSection, StartupOptionsSection } from "./RuntimeSections";
import { settingsCard } from "./SettingsToggleRow";

export const backupStatusPollMs = 30_000;

export type ApplicationPanelProps = {
  client: SidecarClient;
  navigate: (route: RouteId) => void;
  keepAwake: boolean;
  setKeepAwake: (enabled: boolean) => void;
  keepAwakeError: string | null;
  agentActive: boolean;
  onDidReset?: () => void;
};

function lastBackupOf(status: BackupStatus | null): LastBackup | undefined {
  const last = status?.lastBackup;
  if (typeof last !== "object" || last === null) return undefined;
  const { at, path } = last as { at?: unknown; path?: unknown };
  return { at: typeof at === "number" || typeof at === "string" ? at : "", path: typeof path === "string" ? path : "" };
}

export function ApplicationPanel({ client, navigate, keepAwake, setKeepAwake, keepAwakeError, agentActive, onDidReset }: ApplicationPanelProps) {
  const t = useTranslate();
  const host = useHostEnv();
  const [waiting, setWaiting] = useState(false);
  // A failed poll keeps the previous answer, so the sections never fall back to "no status yet".
  const backup = usePolling(() => client.backupStatus(), backupStatusPollMs, [client]);
  const status = backup.data;

  const onDidRestore = useCallback(() => {
    client.walletStatus().then(
      (answer) => {
        if (answer.hasWallet === false) onDidReset?.();
      },
      () => undefined,
    );
  }, [client, onDidReset]);

  return (
    <div className="flex max-w-[760px] flex-col pb-8">
      <SectionHeading>{t("settings.application.updatesHeading")}</SectionHeading>
      <UpdatesSection client={client} agentActive={agentActive} navigate={navigate} />
      <LanguageSection />
      <SectionHeading>{t("settings.appearance.heading")}</SectionHeading>
      <AppearanceSection />
      <SectionHeading hint={t("settings.dataControls.desc")}>{t("settings.dataControls.heading")}</SectionHeading>
      <DataControlsSection />
      <SectionHeading>{t("settings.application.powerHeading")}</SectionHeading>
      <PowerSection keepAwake={keepAwake} setKeepAwake={setKeepAwake} keepAwakeError={keepAwakeError} agentActive={agentActive} />
      <SectionHeading>{t("settings.application.sidecarStartupHeading")}</SectionHeading>
      <StartupOptionsSection host={host} />
      <SectionHeading>{t("settings.application.restartHeading")}</SectionHeading>
      <RestartSection host={host} client={client} navigate={navigate} waiting={waiting} setWaiting={setWaiting} />
      <SectionHeading hint={t("settings.maintenance.description")}>{t("settings.application.cachedDataHeading")}</SectionHeading>
      <MaintenanceSection
        client={client}
        restart={host.supported ? host.restart : undefined}
        restarting={host.restarting}
        restarts={host.restarts}
      />
      <SectionHeading>{t("settings.application.regionalHeading")}</SectionHeading>
      <div className={settingsCard}>
        <p className="my-2.5 text-[13px] text-muted">{t("settings.application.regionalNote")}</p>
      </div>
      <SectionHeading hint={t("settings.backup.hint")}>{t("settings.backup.heading")}</SectionHeading>
      <BackupSection
        client={client}
        supported={host.supported}
        status={status}
        onDidRestore={onDidRestore}
        navigate={navigate}
        onDidExport={() => void backup.refresh()}
      />
      <SectionHeading>{t("settings.reset.heading")}</SectionHeading>
      <ResetSection client={client} lastBackup={lastBackupOf(status)} statusKnown={status !== null} onDidReset={onDidReset} />
    </div>
  );
}
