// The screen of the route `topics`: pick market topics, optionally extra tags, and start a paper agent
// made with the paper full-auto preset in one press.

import { useEffect, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, TopicDomain } from "../runtime-client/types";
import { formatDailyOrderLimit, formatUsdLimit } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import type { RouteId } from "../kit/navigation";
import { HelpTip, SectionSkeleton, SkeletonBar } from "../kit/widgets";
import { createAgent } from "./agentLifecycle";
import { pickNextAgentSlot } from "./agentSlot";
import type { ConfigWarning } from "./configWarnings";
import { errorText } from "../kit";
import { inputClass, linkButtonClass } from "./formParts";
import { addToAllowlist, applyPaperFullAutoPreset, withActiveCredential, withoutEmptyLlm } from "./paperPreset";
import { ConfigWarningLines, PaperBadge } from "./screenParts";
import {
  discoveryDomainsParam,
  discoveryWatchlistParam,
  extraTagSlugs,
  joinSlugList,
  mergeStrategyParams,
  topicDomainSlugs,
  uniqueInOrder,
} from "./strategyParams";
import { TopicChip } from "./TopicPicker";

export type TopicsScreenProps = { client: SidecarClient; navigate: (route: RouteId) => void };

export const topicsDefaultDomains: readonly string[] = ["politics", "crypto"];

const noStrategy = { noStrategyBinding: true } as const;
type ScreenError = string | typeof noStrategy | null;
const isNoStrategy = (value: unknown): value is typeof noStrategy => value === noStrategy;

async function prepareAgent(client: SidecarClient): Promise<AgentConfig | typeof noStrategy> {
  const [agents, accounts, assignments, status] = await Promise.all([
    client.getAgents(),
    client.authList(),
    client.getWalletAssignments(),
    client.walletStatus().catch(() => null),
  ]);
  const slot = pickNextAgentSlot(assignments ?? [], agents ?? [], status?.tradingAddress?.toLowerCase());
  const template = await client.agentTemplate(slot.agentId, slot.walletIndex, "paper");
  const preset = applyPaperFullAutoPreset(template);
  if (!preset.ok) return noStrategy;
  return withActiveCredential(preset.agent, accounts ?? []);
}

/** The record the start button writes: the chosen topics and extra tags as discovery domains, no watchlist. */
export function topicsAgentRecord(prepared: AgentConfig, selected: readonly string[], extraTags: string): AgentConfig {
  const record: AgentConfig = { ...structuredClone(prepared), agentId: prepared.agentId.trim() };
  if (record.strategy) {
    record.strategy = mergeStrategyParams(record.strategy, {
      [discoveryDomainsParam]: joinSlugList(uniqueInOrder([...selected, ...extraTagSlugs(extraTags)])),
      [discoveryWatchlistParam]: "",
    });
    record.skills = addToAllowlist(record.skills ?? [], record.strategy.skill);
  }
  return withoutEmptyLlm(record);
}

export function TopicsScreen({ client, navigate }: TopicsScreenProps) {
  const t = useTranslate();
  const [prepared, setPrepared] = useState<AgentConfig | null>(null);
  const [domains, setDomains] = useState<TopicDomain[] | null>(null);
  const [selected, setSelected] = useState<string[]>([...topicsDefaultDomains]);
  const [extraTags, setExtraTags] = useState("");
  const [busy, setBusy] = useState(false);
  const [loadError, setLoadError] = useState<ScreenError>(null);
  const [saveError, setSaveError] = useState<ScreenError>(null);
  const [warnings, setWarnings] = useState<ConfigWarning[]>([]);

  useEffect(() => {
    let alive = true;
    prepareAgent(client).then(
      (agent) => {
        if (!alive) return;
        if (isNoStrategy(agent)) setLoadError(noStrategy);
        else setPrepared(agent);
      },
      (reason) => alive && setLoadError(errorText(reason)),
    );
    client.topicDomains([...topicDomainSlugs]).then(
      (answer) => alive && setDomains(Array.isArray(answer) ? answer : []),
      () => alive && setDomains([]),
    );
    return () => {
      alive = false;
    };
  }, [client]);

  const screenErrorText = (error: ScreenError) => (isNoStrategy(error) ? t("screens.topics.noStrategyBinding") : error);
  const toggle = (slug: string) =>
    setSelected((current) => (current.includes(slug) ? current.filter((s) => s !== slug) : [...current, slug]));

  const start = async () => {
    if (!prepared || selected.length === 0) return;
    setSaveError(null);
    setWarnings([]);
    setBusy(true);
    try {
      const record = topicsAgentRecord(prepared, selected, extraTags);
      const fresh = await client.getAgents();
      if (fresh.some((agent) => agent.agentId === record.agentId)) {
        setWarnings([{ kind: "duplicateAgentId", id: record.agentId }]);
        return;
      }
      const shared = fresh.some((agent) => agent.hidden !== true && agent.walletIndex === record.walletIndex);
      const outcome = await createAgent(client, record);
      setWarnings([...(shared ? [{ kind: "walletShared" as const, walletIndex: record.walletIndex }] : []), ...outcome.warnings]);
      if (!outcome.created) return;
      if (outcome.texts.length > 0) setSaveError(outcome.texts.join("; "));
      else navigate("run");
    } catch (reason) {
      setSaveError(errorText(reason));
    } finally {
      setBusy(false);
    }
  };

  const known = domains ?? [];
  const unlisted = selected.filter((slug) => !known.some((domain) => domain.slug === slug));
  const keywords = extraTags.trim();
  const summary =
    selected.length === 0
      ? t("screens.topics.summaryEmpty")
      : `${t("screens.topics.summaryTopics", { topics: selected.join(", ") })}${
          keywords !== "" ? t("screens.topics.summaryKeywords", { keywords }) : ""
        }${t("screens.topics.summarySuffix")}`;

  return (
    <section className="mx-auto flex w-full max-w-[720px] flex-col gap-4 p-6">
      <h1 className="flex items-center font-display text-xl font-semibold text-text">
        {t("screens.topics.heading")}
        <HelpTip text={t("screens.topics.description")} />
      </h1>
      {loadError ? <p className="m-0 text-[13px] text-danger">{screenErrorText(loadError)}</p> : null}
      {!prepared ? (
        <SectionSkeleton sections={2} />
      ) : (
        <>
          <div className="flex flex-wrap gap-1.5">
            {domains === null
              ? Array.from({ length: 6 }, (_, i) => <SkeletonBar key={i} className="h-7 w-20 rounded-full" />)
              : [
                  ...known.map((domain) => (
                    <TopicChip key={domain.slug} selected={selected.includes(domain.slug)} onClick={() => toggle(domain.slug)}>
                      {domain.label}
                    </TopicChip>
                  )),
                  ...unlisted.map((slug) => (
                    <TopicChip key={slug} selected onClick={() => toggle(slug)}>
                      {slug}
                    </TopicChip>
                  )),
                ]}
          </div>
          <label className="flex flex-col gap-1 text-[12px] text-muted">
            {t("screens.topics.extraTagsLabel")}
            <input
              type="text"
              className={inputClass}
              value={extraTags}
              placeholder={t("screens.topics.extraTagsPlaceholder")}
              onChange={(e) => setExtraTags(e.target.value)}
            />
          </label>
          <div className="flex flex-col gap-2 rounded-[14px] border border-line bg-surface p-4 text-[13px] text-text-2">
            <div className="flex flex-wrap items-center gap-2">
              <span>{t("screens.topics.willCreate")}</span>
              <strong className="font-mono text-text">{prepared.agentId}</strong>
              <PaperBadge />
              <span>{t("agentConfig.newAgent.simulatedFunds")}</span>
            </div>
            <div>{t("account.onboarding.agent.tileModeValue")}</div>
            <div className="flex flex-wrap items-center gap-2">
              <span>{t("screens.topics.limitsLabel")}</span>
              <strong className="font-mono text-text">
                {t("screens.topics.limitsDetail", {
                  limit: formatUsdLimit(prepared.autoLimits.maxTotalExposureUsd, t),
                  orders: formatDailyOrderLimit(prepared.autoLimits.maxDailyOrders, t),
                })}
              </strong>
            </div>
            <p className="m-0 text-muted">{summary}</p>
          </div>
          <div className="flex flex-wrap items-center gap-3">
            <button type="button" className="primary" disabled={busy || selected.length === 0} onClick={() => void start()}>
              {t(busy ? "agentConfig.newAgent.creating" : "screens.topics.startPaperTrading")}
            </button>
            <button type="button" className={linkButtonClass} onClick={() => navigate("agent-new")}>
              {t("screens.topics.advancedCustomConfig")}
            </button>
          </div>
        </>
      )}
      {saveError ? (
        <p role="alert" className="m-0 text-[13px] text-danger">
          {screenErrorText(saveError)}
        </p>
      ) : null}
      <ConfigWarningLines warnings={warnings} />
    </section>
  );
}
