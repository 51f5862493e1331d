// Every group file of every locale at once, for the catalogue checks; the app loads them through
// `loadCatalog` instead.

import type { Locale } from "../kit/i18n/locales";
import { locales } from "../kit/i18n/locales";
import { mergeParts, type Catalog, type PartModule } from "./mergeParts";

const modules = import.meta.glob<PartModule>(["./*/*.ts", "!./bundles/*"], { eager: true });

/** Every catalogue part: its locale, group name and entries; the catalogue test checks these. */
export const catalogParts: { locale: string; group: string; entries: Record<string, string> }[] =
  Object.entries(modules).map(([path, mod]) => {
    const [, locale = "", file = ""] = path.split("/");
    return { locale, group: file.replace(/\.ts$/, ""), entries: mod.default };
  });

export const catalogs: Readonly<Record<Locale, Catalog>> = Object.fromEntries(
  locales.map(({ id }) => [id, mergeParts(catalogParts.filter((p) => p.locale === id).map((p) => ({ default: p.entries })))]),
) as Record<Locale, Catalog>;
