// The screen of `agent-new` and `agent-new:<wallet index>`: one new paper agent made with the paper
// full-auto preset, either accepted as recommended (naming it at most) or edited field by field.

import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, AuthAccount, SkillInfo, SourceInfo } from "../runtime-client/types";
import { formatDailyOrderLimit, formatUsdLimit } from "../kit/format";
import { useTranslate, keyGroup } from "../kit/i18n";
import type { RouteId } from "../kit/navigation";
import { HelpTip } from "../kit/widgets";
import { AgentConfigFields, AgentNameLimitNote, agentNameMaxChars, type AgentEdit } from "./AgentConfigFields";
import { createAgent } from "./agentLifecycle";
import { nextAgentName, pickNextAgentSlot } from "./agentSlot";
import type { ConfigWarning } from "./configWarnings";
import { errorText } from "../kit";
import { ConfigWarningLines, PaperBadge } from "./screenParts";
import { applyPaperFullAutoPreset, noStrategyBindingText, withActiveCredential, withoutEmptyLlm } from "./paperPreset";
import { inputClass, linkButtonClass } from "./formParts";
import { TopicPicker } from "./TopicPicker";

export type NewAgentWizardProps = {
  client: SidecarClient;
  openTab: (route: RouteId) => void;
  closeTab: (...ignored: unknown[]) => void;
  pinnedWalletIndex?: number;
};

type Loaded = { draft: AgentConfig; accounts: AuthAccount[]; skills: SkillInfo[]; sources: SourceInfo[] };
type LoadRefusal = { refused: "noStrategyBinding" } | { refused: "pinnedWalletTaken"; n: number; agentId: string };

const n = keyGroup("agentConfig.newAgent");

async function loadWizard(client: SidecarClient, pinned: number | undefined): Promise<Loaded | LoadRefusal> {
  const [agents, accounts, library, configured, assignments, status] = await Promise.all([
    client.getAgents(),
    client.authList(),
    client.listSkills(),
    client.getSourcesConfig(),
    client.getWalletAssignments(),
    client.walletStatus().catch(() => null),
  ]);
  const slot = pickNextAgentSlot(assignments ?? [], agents ?? [], status?.tradingAddress?.toLowerCase());
  if (pinned !== undefined) {
    const holder = (agents ?? []).find((agent) => agent.walletIndex === pinned);
    if (holder) return { refused: "pinnedWalletTaken", n: pinned, agentId: holder.agentId };
  }
  const template = await client.agentTemplate(slot.agentId, pinned ?? slot.walletIndex, "paper");
  const preset = applyPaperFullAutoPreset(template);
  if (!preset.ok) return { refused: "noStrategyBinding" };
  const draft = { ...withActiveCredential(preset.agent, accounts ?? []), name: nextAgentName(agents ?? []) };
  return { draft, accounts: accounts ?? [], skills: library?.skills ?? [], sources: configured?.sources ?? [] };
}

export function NewAgentWizard({ client, openTab, pinnedWalletIndex }: NewAgentWizardProps) {
  const t = useTranslate();
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [custom, setCustom] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [warnings, setWarnings] = useState<ConfigWarning[]>([]);

  // The load uses the translation of the render that started it; a locale change does not load again.
  const latestT = useRef(t);
  useEffect(() => {
    latestT.current = t;
  });
  useEffect(() => {
    const t = latestT.current;
    let current = true;
    setLoaded(null);
    setLoadError(null);
    loadWizard(client, pinnedWalletIndex).then(
      (outcome) => {
        if (!current) return;
        if (!("refused" in outcome)) setLoaded(outcome);
        else if (outcome.refused === "noStrategyBinding") setLoadError(noStrategyBindingText(t));
        else setLoadError(t(n("pinnedWalletTaken"), { n: outcome.n, agentId: outcome.agentId }));
      },
      (reason) => current && setLoadError(errorText(reason)),
    );
    return () => {
      current = false;
    };
  }, [client, pinnedWalletIndex]);

  const edit = useCallback((change: AgentEdit) => {
    setLoaded((current) => (current ? { ...current, draft: change(structuredClone(current.draft)) } : current));
  }, []);
  const listModels = useCallback((credId: string) => client.listModels(credId), [client]);

  const create = async () => {
    if (!loaded) return;
    setError(null);
    setWarnings([]);
    const agentId = loaded.draft.agentId.trim();
    if (agentId === "") {
      setWarnings([{ kind: "agentIdEmpty" }]);
      return;
    }
    setBusy(true);
    try {
      const record = withoutEmptyLlm({ ...structuredClone(loaded.draft), agentId });
      const name = record.name?.trim() ?? "";
      if (name === "") delete record.name;
      else record.name = name;
      const outcome = await createAgent(client, record);
      setWarnings(outcome.warnings);
      if (!outcome.created) return;
      if (outcome.texts.length > 0) setError(outcome.texts.join("; "));
      else openTab(`agent:${agentId}`);
    } catch (reason) {
      setError(errorText(reason));
    } finally {
      setBusy(false);
    }
  };

  const draft = loaded?.draft;
  const createButton = (
    <button type="button" className="primary" disabled={busy} onClick={() => void create()}>
      {t(busy ? n("creating") : n("createAgentButton"))}
    </button>
  );
  const walletNote = (
    <p className="m-0 text-[13px] text-text-2">
      {pinnedWalletIndex === undefined ? t(n("hdWalletNote")) : t(n("pinnedWalletNote"), { n: pinnedWalletIndex })}
    </p>
  );
  const tile = (label: string, value: ReactNode) => (
    <div className="flex flex-col gap-1 rounded-[10px] border border-line bg-surface-2 px-3 py-2.5">
      <span className="text-[11px] font-semibold uppercase tracking-[0.6px] text-muted">{label}</span>
      <span className="text-[14px] font-semibold text-text">{value}</span>
    </div>
  );

  return (
    <section className="mx-auto flex w-full max-w-[720px] flex-col gap-4 p-6">
      <h1 className="flex items-center font-display text-xl font-semibold text-text">
        {t(n("heading"))}
        <HelpTip text={t(n("subtitle"))} />
      </h1>
      {loadError ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {loadError}
        </p>
      ) : null}
      {!draft ? (
        <p className="m-0 text-[13px] text-muted">{t("common.loading")}</p>
      ) : custom ? (
        <>
          <div>
            <button type="button" className={linkButtonClass} onClick={() => setCustom(false)}>
              {t("account.onboarding.agent.backLink")}
            </button>
          </div>
          {walletNote}
          <AgentConfigFields
            draft={draft}
            template={null}
            isNew
            accounts={loaded.accounts}
            skills={loaded.skills}
            sources={loaded.sources}
            onChange={edit}
            listModels={listModels}
            openTab={openTab}
            topicSlot={draft.strategy ? <TopicPicker draft={draft} onChange={edit} client={client} /> : undefined}
          />
          <div>{createButton}</div>
        </>
      ) : (
        <>
          <label className="flex flex-col gap-1 text-[12px] text-muted">
            {t(n("agentNameLabel"))}
            <input
              type="text"
              className={inputClass}
              maxLength={agentNameMaxChars}
              value={draft.name ?? ""}
              onChange={(e) => {
                const text = e.target.value;
                edit((d) => ({ ...d, name: text }));
              }}
            />
            <AgentNameLimitNote name={draft.name} />
          </label>
          {walletNote}
          <div className="flex flex-col gap-3 rounded-[14px] border border-line bg-surface p-4">
            <h2 className="text-[15px]">{t(n("recommendedHeading"))}</h2>
            <div className="grid grid-cols-2 gap-2 min-[900px]:grid-cols-4">
              {tile(
                t("account.onboarding.agent.tileVenueLabel"),
                <span className="flex items-center gap-1.5">
                  <PaperBadge />
                  <span className="text-[13px] font-medium">{t(n("simulatedFunds"))}</span>
                </span>,
              )}
              {tile(t(n("tileModeLabel")), <span className="text-[13px]">{t("account.onboarding.agent.tileModeValue")}</span>)}
              {tile(t(n("tileExposureLabel")), formatUsdLimit(draft.autoLimits.maxTotalExposureUsd, t))}
              {tile(t(n("tileDailyOrdersLabel")), formatDailyOrderLimit(draft.autoLimits.maxDailyOrders, t))}
            </div>
            <p className="m-0 text-[13px] text-text-2">
              {"✓ "}
              <strong className="text-text">{t(n("noRealMoneyBold"))}</strong> {t(n("noRealMoneyRest"))}
            </p>
            <p className="m-0 text-[13px] text-text-2">
              {"✓ "}
              <strong className="text-text">{t(n("withinLimitsBold"))}</strong> {t(n("withinLimitsRest"))}
            </p>
            <div className="flex flex-wrap items-center gap-3">
              {createButton}
              <button type="button" className={linkButtonClass} onClick={() => setCustom(true)}>
                {t("account.onboarding.agent.customConfigLink")}
              </button>
            </div>
            <p className="m-0 text-[12px] text-muted">{t(n("afterCreationNote"))}</p>
          </div>
        </>
      )}
      {error ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {error}
        </p>
      ) : null}
      <ConfigWarningLines warnings={warnings} />
    </section>
  );
}
