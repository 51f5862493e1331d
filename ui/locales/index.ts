// Merges the catalogue parts of every locale into one flat catalogue per locale. Each developer adds a
// group file `locales/<locale>/<group>.ts` (a flat default export of dotted keys); no index edit needed.

import type { Locale } from "../shell/i18n/locales";

export type Catalog = Readonly<Record<string, string>>;

type PartModule = { default: Record<string, string> };

const modules = import.meta.glob<PartModule>("./*/*.ts", { eager: true });

const localeIds: readonly Locale[] = ["en", "zh-TW", "vi", "id", "ms"];

/** Every catalogue part: its locale, group name and entries; the catalogue test checks these. */
export const catalogParts: { locale: string; group: string; entries: Record<string, string> }[] =
  Object.entries(modules).map(([path, mod]) => {
    const [, locale = "", file = ""] = path.split("/");
    return { locale, group: file.replace(/\.ts$/, ""), entries: mod.default };
  });

function mergeLocale(locale: Locale): Catalog {
  const merged: Record<string, string> = {};
  for (const part of catalogParts) {
    if (part.locale !== locale) continue;
    Object.assign(merged, part.entries);
  }
  return merged;
}

export const catalogs: Readonly<Record<Locale, Catalog>> = Object.fromEntries(
  localeIds.map((id) => [id, mergeLocale(id)]),
) as Record<Locale, Catalog>;
