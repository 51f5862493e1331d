// The discovery topics of an agent's strategy: level 1 domains, level 2 tags that narrow them, and pinned
// markets, with a preview of what the saved topics match on the venue.

import { useEffect, useState } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig, TopicDomain } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { pluralGroup, useTranslate } from "../kit/i18n";
import { HelpTip } from "../kit/widgets";
import { inputClass } from "./formParts";
import { topicDomainSlugs } from "./strategyParams";
import {
  pinnedChanges,
  suggestedSubTags,
  toggleDomainChanges,
  toggleSubTagChanges,
  topicSelectionOf,
  withTopicParams,
} from "./topicSelection";

export type TopicPickerProps = {
  draft: AgentConfig;
  onChange: (edit: (draft: AgentConfig) => AgentConfig) => void;
  client: Pick<SidecarClient, "topicDomains" | "listMarkets">;
  agentId?: string;
  previewKey?: number;
};

type Preview = { hits: number; pool: number; questions: string[] };

export function TopicChip({
  selected,
  dashed,
  title,
  onClick,
  children,
}: {
  selected?: boolean;
  dashed?: boolean;
  title?: string;
  onClick: () => void;
  children: string;
}) {
  return (
    <button
      type="button"
      aria-pressed={selected === true}
      // A tag the user typed can be any length: the chip cuts it to the row and its tooltip shows it whole.
      title={title ?? children}
      onClick={onClick}
      className={mergeClasses(
        "max-w-full truncate rounded-full px-3 py-1 text-[12px]",
        dashed && "border-dashed",
        selected ? "border-accent bg-accent-weak text-accent hover:bg-accent-weak" : "text-text-2",
      )}
    >
      {children}
    </button>
  );
}

export function TopicPicker({ draft, onChange, client, agentId, previewKey }: TopicPickerProps) {
  const t = useTranslate();
  const [domains, setDomains] = useState<TopicDomain[] | null>(null);
  const [domainsFailed, setDomainsFailed] = useState(false);
  const [preview, setPreview] = useState<Preview | null>(null);
  const [previewFailed, setPreviewFailed] = useState(false);
  const [pinnedText, setPinnedText] = useState<string | null>(null);

  useEffect(() => {
    let alive = true;
    client.topicDomains([...topicDomainSlugs]).then(
      (answer) => alive && setDomains(Array.isArray(answer) ? answer : []),
      () => {
        if (!alive) return;
        setDomains([]);
        setDomainsFailed(true);
      },
    );
    return () => {
      alive = false;
    };
  }, [client]);

  useEffect(() => {
    if (agentId === undefined) return;
    let alive = true;
    Promise.all([client.listMarkets({ agentId }), client.listMarkets({ limit: 1 })]).then(
      ([hits, pool]) => {
        if (!alive) return;
        setPreviewFailed(false);
        setPreview({ hits: hits.length, pool: pool.length, questions: hits.slice(0, 3).map((m) => m.question) });
      },
      () => {
        if (!alive) return;
        setPreview(null);
        setPreviewFailed(true);
      },
    );
    return () => {
      alive = false;
    };
  }, [client, agentId, previewKey]);

  const selection = topicSelectionOf(draft);
  const change = (changes: Record<string, unknown>) => onChange((d) => withTopicParams(d, changes));
  const known = domains ?? [];
  const unknownDomains = domains ? selection.domains.filter((slug) => !known.some((d) => d.slug === slug)) : [];
  const suggested = suggestedSubTags(known, selection.domains);
  const unsuggestedTags = selection.subTags.filter((slug) => !suggested.some((tag) => tag.slug === slug));
  const chipRow = "flex flex-wrap gap-1.5";
  const rowLabel = "text-[12px] font-medium text-text-2";

  return (
    <div className="flex flex-col gap-3">
      {domainsFailed || previewFailed ? (
        <div role="status" className="rounded-[10px] border border-warn bg-warn-weak px-3 py-2 text-[12px] text-warn">
          {t(domainsFailed ? "agentConfig.topicPicker.loadFailedTags" : "agentConfig.topicPicker.loadFailedPreview")}
        </div>
      ) : null}
      <div className="flex flex-col gap-2.5 rounded-[12px] border border-line bg-surface px-4 py-3">
        <h3 className="flex items-center text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">
          {t("agentConfig.topicPicker.heading")}
          <HelpTip text={t("agentConfig.topicPicker.discoveryNote")} />
        </h3>
        <div className={rowLabel}>{t("agentConfig.topicPicker.level1Label")}</div>
        <div className={chipRow}>
          {domains === null ? (
            <span className="text-[12px] text-muted">{t("common.loading")}</span>
          ) : known.length === 0 ? (
            <span className="text-[12px] text-muted">{t("agentConfig.topicPicker.noDomainsEmptyState")}</span>
          ) : (
            known.map((domain) => (
              <TopicChip
                key={domain.slug}
                selected={selection.domains.includes(domain.slug)}
                onClick={() => change(toggleDomainChanges(selection, known, domain.slug))}
              >
                {domain.label}
              </TopicChip>
            ))
          )}
          {unknownDomains.map((slug) => (
            <TopicChip
              key={slug}
              selected
              dashed
              title={t("agentConfig.topicPicker.unknownTagNote")}
              onClick={() => change(toggleDomainChanges(selection, known, slug))}
            >
              {`${slug} ×`}
            </TopicChip>
          ))}
        </div>
        <div className={rowLabel}>{t("agentConfig.topicPicker.level2Label")}</div>
        <div className={chipRow}>
          {suggested.length === 0 ? (
            <span className="text-[12px] text-muted">{t("agentConfig.topicPicker.pickDomainEmptyState")}</span>
          ) : (
            suggested.map((tag) => (
              <TopicChip
                key={tag.slug}
                selected={selection.subTags.includes(tag.slug)}
                title={t(pluralGroup("agentConfig.topicPicker")("tagEventCount", tag.activeEventsCount), { n: tag.activeEventsCount })}
                onClick={() => change(toggleSubTagChanges(selection, tag.slug))}
              >
                {tag.label}
              </TopicChip>
            ))
          )}
          {unsuggestedTags.map((slug) => (
            <TopicChip key={slug} selected dashed onClick={() => change(toggleSubTagChanges(selection, slug))}>
              {`${slug} ×`}
            </TopicChip>
          ))}
        </div>
        <div className="text-[12px] text-muted">
          {t("agentConfig.topicPicker.selectionSummary", {
            a: selection.domains.length,
            b: selection.subTags.length,
            c: selection.pinned.length,
          })}
        </div>
        {preview && preview.pool > 0 ? (
          preview.hits === 0 ? (
            <div className="text-[12px] text-warn">{t("agentConfig.topicPicker.previewEmpty")}</div>
          ) : (
            <div className="text-[12px] text-text-2">
              {`${t("agentConfig.topicPicker.previewCount", { n: preview.hits })} ${preview.questions.join(" · ")}`}
            </div>
          )
        ) : null}
      </div>
      <div className="flex flex-col gap-2 rounded-[12px] border border-line bg-surface px-4 py-3">
        <h3 className="text-[12px] font-semibold uppercase tracking-[0.8px] text-muted">{t("agentConfig.topicPicker.pinnedHeading")}</h3>
        <label className="flex flex-col gap-1">
          <span className="flex items-center text-[12px] text-text-2">
            {t("agentConfig.topicPicker.pinnedMarketsLabel")}
            <HelpTip text={t("agentConfig.topicPicker.pinnedMarketsNote")} />
          </span>
          <textarea
            rows={2}
            className={`${inputClass} font-mono`}
            // The raw text stays while typing, so a comma typed last is not swallowed.
            value={pinnedText ?? selection.pinned.join(", ")}
            placeholder={t("agentConfig.topicPicker.pinnedPlaceholder")}
            onChange={(e) => {
              setPinnedText(e.target.value);
              change(pinnedChanges(e.target.value));
            }}
            onBlur={() => setPinnedText(null)}
          />
        </label>
      </div>
    </div>
  );
}
