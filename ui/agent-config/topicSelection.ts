// What the topic chips do to a strategy binding's discovery params.

import type { AgentConfig, TopicDomain, TopicTag } from "../runtime-client/types";
import { addToAllowlist } from "./paperPreset";
import {
  discoveryDomainsParam as domainsKey,
  discoverySubTagsParam as subTagsKey,
  discoveryWatchlistParam as watchlistKey,
  joinSlugList,
  mergeStrategyParams,
  splitListText,
  splitSlugList,
} from "./strategyParams";

export type TopicSelection = { domains: string[]; subTags: string[]; pinned: string[] };

export function topicSelectionOf(agent: AgentConfig): TopicSelection {
  const params = agent.strategy?.params ?? {};
  return {
    domains: splitSlugList(params[domainsKey]),
    subTags: splitSlugList(params[subTagsKey]),
    pinned: splitSlugList(params[watchlistKey]),
  };
}

/** The draft with the param changes merged into its binding and the bound skill allowed. */
export function withTopicParams(agent: AgentConfig, changes: Record<string, unknown>): AgentConfig {
  if (!agent.strategy) return agent;
  const strategy = mergeStrategyParams(agent.strategy, changes);
  return { ...agent, strategy, skills: addToAllowlist(agent.skills ?? [], strategy.skill) };
}

const listOrAbsent = (slugs: string[]) => (slugs.length > 0 ? joinSlugList(slugs) : undefined);

/**
 * A level 1 chip: adds the domain, or removes it together with the level 2 tags that only it carried
 * among the domains still selected. `discoveryDomains` is written even when it becomes empty.
 */
export function toggleDomainChanges(selection: TopicSelection, domains: readonly TopicDomain[], slug: string): Record<string, unknown> {
  if (!selection.domains.includes(slug)) return { [domainsKey]: joinSlugList([...selection.domains, slug]) };
  const remaining = selection.domains.filter((d) => d !== slug);
  const tagsOf = (domainSlug: string) => new Set(domains.find((d) => d.slug === domainSlug)?.tags.map((tag) => tag.slug) ?? []);
  const removedTags = tagsOf(slug);
  const stillCarried = new Set(remaining.flatMap((d) => [...tagsOf(d)]));
  const subTags = selection.subTags.filter((tag) => !(removedTags.has(tag) && !stillCarried.has(tag)));
  const changes: Record<string, unknown> = { [domainsKey]: joinSlugList(remaining) };
  if (subTags.length !== selection.subTags.length) changes[subTagsKey] = listOrAbsent(subTags);
  return changes;
}

export function toggleSubTagChanges(selection: TopicSelection, slug: string): Record<string, unknown> {
  const next = selection.subTags.includes(slug) ? selection.subTags.filter((t) => t !== slug) : [...selection.subTags, slug];
  return { [subTagsKey]: listOrAbsent(next) };
}

export function pinnedChanges(text: string): Record<string, unknown> {
  return { [watchlistKey]: joinSlugList(splitListText(text)) };
}

/** The tags of the selected domains, one per slug (the one with more live events), most events first. */
export function suggestedSubTags(domains: readonly TopicDomain[], selected: readonly string[]): TopicTag[] {
  const bySlug = new Map<string, TopicTag>();
  for (const domain of domains) {
    if (!selected.includes(domain.slug)) continue;
    for (const tag of domain.tags ?? []) {
      const seen = bySlug.get(tag.slug);
      if (!seen || tag.activeEventsCount > seen.activeEventsCount) bySlug.set(tag.slug, tag);
    }
  }
  return [...bySlug.values()].sort((a, b) => b.activeEventsCount - a.activeEventsCount);
}
