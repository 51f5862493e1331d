// Strategy param overrides and the slug lists that the topic controls keep in them.

import type { StrategyBinding } from "../runtime-client/types";

/** The ten topic domains, the argument of every `topics.domains` call. */
export const topicDomainSlugs: readonly string[] = [
  "politics",
  "sports",
  "crypto",
  "esports",
  "finance",
  "geopolitics",
  "tech",
  "pop-culture",
  "economy",
  "weather",
];

export const discoveryDomainsParam = "discoveryDomains";
export const discoverySubTagsParam = "discoverySubTags";
export const discoveryWatchlistParam = "discoveryWatchlist";

/** Sets every changed key, deletes a key whose new value is absent, and drops an empty `params`. */
export function mergeStrategyParams(
  binding: StrategyBinding,
  changes: Readonly<Record<string, unknown>>,
): StrategyBinding {
  const params: Record<string, unknown> = { ...(binding.params ?? {}) };
  for (const [key, value] of Object.entries(changes)) {
    if (value === undefined) delete params[key];
    else params[key] = value;
  }
  const { params: _dropped, ...rest } = binding;
  return Object.keys(params).length > 0 ? { ...rest, params } : rest;
}

export function joinSlugList(slugs: readonly string[]): string {
  return slugs.join(",");
}

export function splitSlugList(value: unknown): string[] {
  if (typeof value !== "string") return [];
  return value
    .split(",")
    .map((item) => item.trim())
    .filter((item) => item.length > 0);
}

export function slugifyTag(text: string): string {
  return text
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
}

/** Free text split at "," or the full-width "，" (with the blanks after it), empty items dropped. */
export function splitListText(text: string): string[] {
  return text
    .split(/[,，]\s*/)
    .map((item) => item.trim())
    .filter((item) => item.length > 0);
}

/** Extra tags typed by the user, as slugs. */
export function extraTagSlugs(text: string): string[] {
  return splitListText(text)
    .map(slugifyTag)
    .filter((slug) => slug.length > 0);
}

/** The list without repeats, first occurrence kept. */
export function uniqueInOrder(items: readonly string[]): string[] {
  return [...new Set(items)];
}
