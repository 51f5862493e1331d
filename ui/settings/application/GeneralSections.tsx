// The application panel's own sections: version and updates, language, appearance, data controls and
// the keep-awake switch.

import { useState } from "react";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { setFontChoice, setUiScale, uiScaleOptions, useAppearance } from "../../kit/appearance";
import { formatDateTime } from "../../kit/format";
import { useUpdater } from "../../kit/hooks/useUpdater";
import { isLocale, locales, setLocale, useLocale, useTranslate } from "../../kit/i18n";
import type { RouteId } from "../../kit/navigation";
import { usePolling } from "../../kit/usePolling";
import { HelpTip } from "../../kit/widgets";
import { linkButtonClass } from "../kit/panelKit";
import { consentDocGroups, useConsents, recordConsents, type ConsentMap, type LegalDocId } from "../legal/consents";
import { legalDocFor } from "../legal/legalDocs";
import { LegalDocDialog } from "../legal/LegalDocDialog";
import { useTapSequence } from "../useTapSequence";
import { noticeClass, primaryButton } from "./RuntimeSections";
import { SettingsToggleRow, settingsCard, settingsRow } from "./SettingsToggleRow";

export const configPollMs = 60_000;

function deploymentOf(config: unknown): string | null {
  const deployment = typeof config === "object" && config !== null ? (config as { deployment?: unknown }).deployment : undefined;
  return typeof deployment === "string" && deployment !== "" ? deployment : null;
}

export function UpdatesSection({ client, agentActive, navigate }: { client: SidecarClient; agentActive: boolean; navigate: (route: RouteId) => void }) {
  const t = useTranslate();
  const updater = useUpdater();
  const config = usePolling(() => client.getConfig(), configPollMs, [client]);
  const tap = useTapSequence(() => navigate("settings:logs"));
  const deployment = deploymentOf(config.data);
  const { update, progress } = updater;
  return (
    <>
      <div className={settingsCard}>
        <div className={settingsRow}>
          <div className="flex flex-wrap items-center gap-2 text-[14px]">
            <span className="text-text">
              Tavrelin{" "}
              <button
                type="button"
                onClick={tap}
                className="cursor-default border-0 bg-transparent p-0 font-mono text-[14px] text-text shadow-none hover:bg-transparent hover:shadow-none"
              >
                {updater.current ?? "—"}
              </button>
            </span>
            {deployment ? <span className="font-mono text-[12px] text-muted">{deployment}</span> : null}
            {updater.checking ? <span className="text-[13px] text-muted">{t("settings.updates.checking")}</span> : null}
            {!updater.checking && updater.upToDate ? <span className="text-[13px] text-muted">{t("settings.updates.upToDate")}</span> : null}
            <span className="flex-1" />
            <button type="button" disabled={!updater.supported || updater.checking || updater.downloading} onClick={updater.check}>
              {t("settings.updates.checkForUpdates")}
            </button>
          </div>
        </div>
      </div>
      {!updater.supported ? <p className="mb-0 mt-2 text-[13px] text-muted">{t("settings.updates.browserNote")}</p> : null}
      {update && !updater.installed ? (
        <div className={noticeClass}>
          <div className="flex w-full flex-wrap items-center gap-3">
            <span className="flex-1">
              {t("settings.updates.versionAvailableBefore")}
              <code className="font-mono">{update.version}</code>
              {t("settings.updates.versionAvailableAfter")}
            </span>
            <button type="button" className={primaryButton} disabled={updater.downloading} onClick={updater.install}>
              {!updater.downloading
                ? t("settings.updates.downloadAndInstall")
                : progress === null
                  ? t("settings.updates.downloading")
                  : t("settings.updates.downloadingPct", { pct: String(Math.round(progress * 100)) })}
            </button>
          </div>
          {update.notes ? <p className="m-0 w-full whitespace-pre-line text-muted">{update.notes}</p> : null}
          {agentActive ? (
            <p className="m-0 w-full">
              {t("settings.updates.installNoticeBefore")}
              <strong>{t("settings.updates.installNoticeStrong")}</strong>
              {t("settings.updates.installNoticeAfter")}
            </p>
          ) : null}
        </div>
      ) : null}
      {updater.installed ? (
        <div className={noticeClass}>
          <span className="flex-1">
            {t("settings.updates.installedBase", { suffix: agentActive ? t("settings.updates.installedAgentSuffix") : "" })}
          </span>
          <button type="button" className={primaryButton} onClick={updater.relaunch}>
            {t("settings.updates.restartNow")}
          </button>
        </div>
      ) : null}
      {updater.error ? (
        <p role="alert" className="mb-0 mt-2 text-[13px] text-danger">
          {updater.error}
        </p>
      ) : null}
    </>
  );
}

export function LanguageSection() {
  const t = useTranslate();
  const locale = useLocale();
  return (
    <>
      <SectionHeadingText text={t("settings.app.language")} />
      <div className={settingsCard}>
        <div className={settingsRow}>
          <select
            aria-label={t("settings.app.language")}
            value={locale}
            onChange={(e) => {
              if (isLocale(e.target.value)) setLocale(e.target.value);
            }}
            className="w-fit rounded-[8px] border border-line-strong bg-surface px-2 py-1 text-[13px] text-text"
          >
            {locales.map((l) => (
              <option key={l.id} value={l.id}>
                {l.label}
              </option>
            ))}
          </select>
        </div>
      </div>
    </>
  );
}

/** The language block carries its own heading, in the panel's heading look. */
function SectionHeadingText({ text }: { text: string }) {
  return <h2 className="mb-2.5 mt-4 font-sans text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">{text}</h2>;
}

/** The slider position of a scale; a scale that is not one of the options sits at the first. */
export function appearanceOptionIndex(scale: string): number {
  const index = uiScaleOptions.findIndex((o) => o.id === scale);
  return index < 0 ? 0 : index;
}

export function AppearanceSection() {
  const t = useTranslate();
  const appearance = useAppearance();
  const index = appearanceOptionIndex(appearance.scale);
  const option = uiScaleOptions.find((o) => o.id === appearance.scale);
  const label = option ? t(option.labelKey) : t("settings.appearance.scaleDefault");
  return (
    <div className={settingsCard}>
      <div className={settingsRow}>
        <div className="flex items-center gap-2">
          <span className="shrink-0 whitespace-nowrap text-[14px] text-text">{t("settings.appearance.scaleLabel")}</span>
          <HelpTip text={t("settings.appearance.scaleDesc")} />
          <span className="flex-1" />
          <input
            type="range"
            min={0}
            max={uiScaleOptions.length - 1}
            step={1}
            value={index}
            aria-label={t("settings.appearance.scaleLabel")}
            aria-valuetext={label}
            onChange={(e) => {
              const next = uiScaleOptions[Number(e.target.value)];
              if (next) setUiScale(next.id);
            }}
            className="w-[160px] min-w-[80px] shrink"
          />
          <span className="w-[72px] shrink-0 text-right text-[13px] text-muted">{label}</span>
        </div>
      </div>
      <SettingsToggleRow
        label={t("settings.appearance.systemFontLabel")}
        tip={t("settings.appearance.systemFontDesc")}
        checked={appearance.font === "system"}
        onChange={(on) => setFontChoice(on ? "system" : "brand")}
      />
    </div>
  );
}

/** The latest decision time among the stored consents; records without a time are skipped. */
export function latestConsentAt(consents: ConsentMap): string | null {
  let latest: string | null = null;
  for (const record of Object.values(consents)) {
    if (!record || record.at === "") continue;
    if (latest === null || record.at > latest) latest = record.at;
  }
  return latest;
}

export function DataControlsSection() {
  const t = useTranslate();
  const locale = useLocale();
  const consents = useConsents();
  const [shownDoc, setShownDoc] = useState<LegalDocId | null>(null);
  const latest = latestConsentAt(consents);
  return (
    <>
      <div className={settingsCard}>
        {consentDocGroups.map((group) => (
          <div key={group.doc}>
            <div className="pt-2.5">
              <button type="button" title={t("legal.view")} className={linkButtonClass} onClick={() => setShownDoc(group.doc)}>
                {legalDocFor(group.doc, locale).title}
              </button>
            </div>
            {group.rows.map((item) => (
              <SettingsToggleRow
                key={item.id}
                label={t(item.labelKey)}
                desc={t(item.descKey)}
                checked={consents[item.id]?.granted === true}
                onChange={(on) => recordConsents({ [item.id]: on })}
              />
            ))}
          </div>
        ))}
      </div>
      <p className="mb-0 mt-2 text-[12px] text-muted">
        {latest !== null ? t("settings.dataControls.recorded", { date: formatDateTime(latest) }) : t("settings.dataControls.unset")}
      </p>
      <LegalDocDialog doc={shownDoc} onClose={() => setShownDoc(null)} />
    </>
  );
}

export function PowerSection({
  keepAwake,
  setKeepAwake,
  keepAwakeError,
  agentActive,
}: {
  keepAwake: boolean;
  setKeepAwake: (on: boolean) => void;
  keepAwakeError: string | null;
  agentActive: boolean;
}) {
  const t = useTranslate();
  const hint = keepAwake ? t(agentActive ? "settings.application.keepAwakeHoldingHint" : "settings.application.keepAwakeIdleHint") : undefined;
  return (
    <>
      <div className={settingsCard}>
        <SettingsToggleRow
          label={t("settings.application.keepAwakeLabel")}
          hint={hint}
          desc={t("settings.application.keepAwakeDesc")}
          checked={keepAwake}
          onChange={setKeepAwake}
        />
      </div>
      {keepAwakeError ? (
        <p role="alert" className="mb-0 mt-2 text-[13px] text-danger">
          {keepAwakeError}
        </p>
      ) : null}
    </>
  );
}
