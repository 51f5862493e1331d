// Consistency checks of the catalogues, kept apart from the test so that a small faulty fixture can show
// that each check really fails.

import { placeholderNames } from "../kit/i18n/substitute";

export type CatalogSet = Record<string, Readonly<Record<string, string>>>;

const keyForm = /^[a-z][A-Za-z0-9]*(\.[a-z][A-Za-z0-9]*)+(_one|_other)?$/;

/** Keys missing from, or extra in, each locale compared with the reference locale. */
export function keySetProblems(catalogs: CatalogSet, reference = "en"): string[] {
  const ref = catalogs[reference] ?? {};
  const problems: string[] = [];
  for (const [locale, catalog] of Object.entries(catalogs)) {
    if (locale === reference) continue;
    for (const key of Object.keys(ref)) if (!(key in catalog)) problems.push(`${locale} lacks ${key}`);
    for (const key of Object.keys(catalog)) if (!(key in ref)) problems.push(`${locale} has extra ${key}`);
  }
  return problems;
}

/** Keys whose texts use different placeholder names in some locale. */
export function placeholderProblems(catalogs: CatalogSet, reference = "en"): string[] {
  const ref = catalogs[reference] ?? {};
  const problems: string[] = [];
  for (const [key, text] of Object.entries(ref)) {
    const expected = placeholderNames(text).join(",");
    for (const [locale, catalog] of Object.entries(catalogs)) {
      const other = catalog[key];
      if (other === undefined) continue;
      const got = placeholderNames(other).join(",");
      if (got !== expected) problems.push(`${locale} ${key}: {${got}} instead of {${expected}}`);
    }
  }
  return problems;
}

/** Plural keys without their `_one`/`_other` sibling, or whose pair differs in placeholders. */
export function pluralProblems(catalog: Readonly<Record<string, string>>): string[] {
  const problems: string[] = [];
  for (const key of Object.keys(catalog)) {
    const m = /^(.*)_(one|other)$/.exec(key);
    if (!m) continue;
    const sibling = `${m[1]}_${m[2] === "one" ? "other" : "one"}`;
    const siblingText = catalog[sibling];
    if (siblingText === undefined) problems.push(`${key} lacks ${sibling}`);
    else if (placeholderNames(catalog[key]!).join() !== placeholderNames(siblingText).join()) {
      problems.push(`${key} and ${sibling} differ in placeholders`);
    }
  }
  return problems;
}

/** Keys not written as dotted camel-case segments, and empty texts. */
export function formProblems(catalogs: CatalogSet): string[] {
  const problems: string[] = [];
  for (const [locale, catalog] of Object.entries(catalogs)) {
    for (const [key, text] of Object.entries(catalog)) {
      if (!keyForm.test(key)) problems.push(`${locale} ${key}: not a key`);
      if (typeof text !== "string" || text.length === 0) problems.push(`${locale} ${key}: empty text`);
    }
  }
  return problems;
}

/** Keys that more than one group file of a locale defines. */
export function duplicatePartProblems(
  parts: { locale: string; group: string; entries: Record<string, string> }[],
): string[] {
  const problems: string[] = [];
  const seen = new Map<string, string>();
  for (const part of parts) {
    for (const key of Object.keys(part.entries)) {
      const id = `${part.locale} ${key}`;
      const earlier = seen.get(id);
      if (earlier !== undefined) problems.push(`${id} is in both ${earlier} and ${part.group}`);
      else seen.set(id, part.group);
    }
  }
  return problems;
}

// Literal keys handed to the translation function (`t("…")`, `translate("…")`), or held in a field whose
// name ends in `Key` (`labelKey: "…"`), which the code later passes to it.
const literalKeyUses = [
  /\b(?:t|translate)\(\s*["'`]([A-Za-z0-9_.]+)["'`]/g,
  /\b\w*Key\s*[:=]\s*["']([a-z][A-Za-z0-9]*\.[A-Za-z0-9_.]+)["']/g,
];

/** The literal translation keys a source text uses. */
export function literalKeysIn(source: string): string[] {
  const keys = new Set<string>();
  for (const pattern of literalKeyUses) for (const m of source.matchAll(pattern)) keys.add(m[1]!);
  return [...keys];
}
