// The catalogue of each locale, merged from its group files. Each developer adds a group file
// `locales/<locale>/<group>.ts` (a flat default export of dotted keys); no index edit needed. English is
// part of the page's entry; every other locale is a chunk of its own, fetched when it is first chosen.

import type { Locale } from "../shell/i18n/locales";

export type Catalog = Readonly<Record<string, string>>;

type PartModule = { default: Record<string, string> };

export function mergeParts(parts: readonly PartModule[]): Catalog {
  const merged: Record<string, string> = {};
  for (const part of parts) Object.assign(merged, part.default);
  return merged;
}

export const englishCatalog: Catalog = mergeParts(
  Object.values(import.meta.glob<PartModule>("./en/*.ts", { eager: true })),
);

// The paths are literal so that the build can see them; one chunk per locale (see vite.config.ts).
const laterParts: Readonly<Record<Exclude<Locale, "en">, Record<string, () => Promise<PartModule>>>> = {
  "zh-TW": import.meta.glob<PartModule>("./zh-TW/*.ts"),
  vi: import.meta.glob<PartModule>("./vi/*.ts"),
  id: import.meta.glob<PartModule>("./id/*.ts"),
  ms: import.meta.glob<PartModule>("./ms/*.ts"),
};

/** The merged catalogue of a locale; rejects when its chunk cannot be fetched. */
export async function loadCatalog(locale: Locale): Promise<Catalog> {
  if (locale === "en") return englishCatalog;
  return mergeParts(await Promise.all(Object.values(laterParts[locale]).map((load) => load())));
}
