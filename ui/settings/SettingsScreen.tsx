// The screen of the settings routes: a title, the list of panels on the left, one panel's body on the
// right, and the two hint banners that lead a new user from the wallet to sign-in and from a connected
// model to topic selection. It owns no settings of its own. The account and wallet panels belong to
// wallet-account/, above this folder, so the app hands them in.

import type { ReactNode } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { useTranslate } from "../kit/i18n";
import type { RouteId } from "../kit/navigation";
import type { ApplicationPrefs } from "../kit/routeProps";
import { usePolling } from "../kit/usePolling";
import { HelpTip } from "../kit/widgets";
import { LlmPanel } from "./llm/LlmPanel";
import { ApplicationPanel } from "./application/ApplicationPanel";
import { LogsPanel } from "./logs/LogsPanel";
import { visibleSettingsPanels } from "./settingsPanels";
import { SkillsPanel } from "./skills/SkillsPanel";
import { SourcesPanel } from "./sources/SourcesPanel";
import { VenuesPanel } from "./venues/VenuesPanel";

/** The panels other features own, rendered by whoever mounts the screen. */
export type HostedPanels = { account: ReactNode; wallet: ReactNode };

export type SettingsScreenProps = {
  client: SidecarClient;
  hostedPanels: HostedPanels;
  panel: string;
  navigate: (route: RouteId) => void;
  application: ApplicationPrefs;
  pendingInstallRef?: string;
  onInstallRefConsumed: () => void;
  onWalletDeleted?: () => void;
};

export const settingsPollMs = 5_000;

export function SettingsScreen(props: SettingsScreenProps) {
  const { client, panel, navigate } = props;
  const t = useTranslate();
  const wallet = usePolling(() => client.walletStatus(), settingsPollMs);
  const credentials = usePolling(() => client.authList(), settingsPollMs);
  const agents = usePolling(
    async () => (await client.getAgents()).filter((a) => a.hidden !== true),
    settingsPollMs,
  );

  const hasWallet = wallet.data?.hasWallet === true;
  const hasCredential = Array.isArray(credentials.data) && credentials.data.length > 0;
  const hasAgent = Array.isArray(agents.data) && agents.data.length > 0;
  const entries = visibleSettingsPanels(Array.isArray(credentials.data) ? credentials.data : null);

  let banner: ReactNode = null;
  if (panel === "wallet" && hasWallet && !hasCredential) {
    banner = (
      <HintBanner
        lead={t("settings.walletBanner.created")}
        next={t("settings.walletBanner.next")}
        action={t("settings.walletBanner.signIn")}
        onAction={() => navigate("settings:account")}
      />
    );
  } else if (panel === "llm" && hasCredential && !hasAgent) {
    banner = (
      <HintBanner
        lead={t("settings.llmBanner.connected")}
        next={t("settings.llmBanner.next")}
        action={t("settings.llmBanner.pickTopics")}
        onAction={() => navigate("topics")}
      />
    );
  }

  return (
    <div data-settings-panel={panel} className="flex flex-col gap-4">
      <div className="flex items-center">
        <h1 className="text-[20px] text-text">{t("shell.nav.settings")}</h1>
        <HelpTip text={t("settings.screen.subtitle")} />
      </div>
      <div className="grid grid-cols-[170px_minmax(0,1fr)] gap-6">
        <nav aria-label={t("shell.nav.settings")} className="flex flex-col gap-1">
          {entries.map((entry) => (
            <PanelButton key={entry.id} label={entry.label} current={entry.id === panel} onClick={() => navigate(`settings:${entry.id}`)} />
          ))}
          {panel === "logs" ? <PanelButton label={t("shell.nav.logs")} current onClick={() => navigate("settings:logs")} /> : null}
        </nav>
        <section className="min-w-0">
          {banner}
          <PanelBody {...props} />
        </section>
      </div>
    </div>
  );
}

function PanelButton({ label, current, onClick }: { label: string; current: boolean; onClick: () => void }) {
  return (
    <button
      type="button"
      aria-current={current ? "page" : undefined}
      onClick={onClick}
      className={mergeClasses(
        "border-transparent text-left shadow-none",
        current ? "bg-accent-weak font-medium text-accent" : "bg-transparent text-text-2",
      )}
    >
      {label}
    </button>
  );
}

function HintBanner({ lead, next, action, onAction }: { lead: string; next: string; action: string; onAction: () => void }) {
  return (
    <div role="status" className="mb-4 flex items-center gap-3 rounded-[12px] border border-accent/30 bg-accent-weak px-4 py-3">
      <div className="min-w-0 flex-1 text-[13px]">
        <p className="m-0 font-semibold text-text">{lead}</p>
        <p className="m-0 text-text-2">{next}</p>
      </div>
      <button type="button" className="primary" onClick={onAction}>
        {action}
      </button>
    </div>
  );
}

function PanelBody(props: SettingsScreenProps) {
  const { client, panel, navigate, application, pendingInstallRef, onInstallRefConsumed, onWalletDeleted } = props;
  switch (panel) {
    case "account":
      return props.hostedPanels.account;
    case "wallet":
      return props.hostedPanels.wallet;
    case "llm":
      return <LlmPanel client={client} />;
    case "venues":
      return <VenuesPanel client={client} />;
    case "sources":
      return <SourcesPanel client={client} />;
    case "skills":
      return <SkillsPanel client={client} pendingInstallRef={pendingInstallRef} onInstallRefConsumed={onInstallRefConsumed} />;
    case "application":
      return (
        <ApplicationPanel
          client={client}
          navigate={navigate}
          keepAwake={application.keepAwake}
          setKeepAwake={application.setKeepAwake}
          keepAwakeError={application.keepAwakeError}
          agentActive={application.agentActive}
          onDidReset={onWalletDeleted}
        />
      );
    case "logs":
      return <LogsPanel />;
    default:
      return null;
  }
}

