// The locale catalogues as the specs read them: each locale's group files merged into one flat table, the
// way the app merges them, and a translate function over it for finding things by their shown text.

import { readdirSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { substitute, type TranslateVars } from "../kit/i18n/substitute";
import type { Locale } from "../kit/i18n/locales";

export type Catalogue = Readonly<Record<string, string>>;

const localesDir = new URL("../locales/", import.meta.url);
const cache = new Map<Locale, Promise<Catalogue>>();

/** The flat catalogue of a locale. */
export function catalogueOf(locale: Locale): Promise<Catalogue> {
  let loading = cache.get(locale);
  if (!loading) {
    loading = (async () => {
      const dir = new URL(`${locale}/`, localesDir);
      const merged: Record<string, string> = {};
      for (const file of readdirSync(dir).filter((name) => name.endsWith(".ts"))) {
        const group = (await import(pathToFileURL(new URL(file, dir).pathname).href)) as { default: Record<string, string> };
        Object.assign(merged, group.default);
      }
      return merged;
    })();
    cache.set(locale, loading);
  }
  return loading;
}

// Keys are plain text here: not every group file declares itself to the key type, and a key that no
// catalogue holds fails the test at once anyway.
export type Translate = (key: string, vars?: TranslateVars) => string;

/** The locale's text of a key, with its placeholders filled; a key the catalogue lacks is an error. */
export async function translatorFor(locale: Locale): Promise<Translate> {
  const catalogue = await catalogueOf(locale);
  return (key, vars) => {
    const text = catalogue[key];
    if (text === undefined) throw new Error(`the ${locale} catalogue has no ${key}`);
    return substitute(text, vars);
  };
}
