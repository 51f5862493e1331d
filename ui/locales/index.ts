// The catalogue of each locale, merged from its group files. Each developer adds a group file
// `locales/<locale>/<group>.ts` (a flat default export of dotted keys); no index edit needed. English is
// part of the page's entry; every other locale is a chunk of its own (`bundles/`), fetched when it is first
// chosen.

import type { Locale } from "../kit/i18n/locales";
import { mergeParts, type Catalog, type PartModule } from "./mergeParts";

export type { Catalog } from "./mergeParts";

export const englishCatalog: Catalog = mergeParts(
  Object.values(import.meta.glob<PartModule>("./en/*.ts", { eager: true })),
);

const laterLocales: Readonly<Record<Exclude<Locale, "en">, () => Promise<{ default: Catalog }>>> = {
  "zh-TW": () => import("./bundles/zh-TW"),
  vi: () => import("./bundles/vi"),
  id: () => import("./bundles/id"),
  ms: () => import("./bundles/ms"),
};

/** The merged catalogue of a locale; rejects when its chunk cannot be fetched. */
export async function loadCatalog(locale: Locale): Promise<Catalog> {
  if (locale === "en") return englishCatalog;
  return (await laterLocales[locale]()).default;
}
