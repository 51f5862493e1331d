// The current UI locale, held at module level so that plain functions (formatters) can translate too.
// Components follow changes through `subscribeLocale` (see hooks.ts). English is always at hand; another
// locale becomes current once its catalogue chunk has arrived.

import { englishCatalog, loadCatalog, type Catalog } from "../../locales";
import type { CatalogKey } from "../../locales/catalogKey";
import { createListenerSet } from "..";
import { readStorage, storageKeys, writeStorage } from "../storage";
import { isLocale, type Locale } from "./locales";
import { substitute, type TranslateVars } from "./substitute";

/** The browser's language tag, or undefined where it can't be read. */
function browserLanguage(): string | undefined {
  try {
    const tag = (globalThis as { navigator?: { language?: unknown } }).navigator?.language;
    return typeof tag === "string" ? tag : undefined;
  } catch {
    return undefined;
  }
}

/** The stored choice when it is exactly a locale id, otherwise the browser language, otherwise English. */
export function detectLocale(): Locale {
  const stored = readStorage(storageKeys.locale);
  if (isLocale(stored)) return stored;
  const tag = browserLanguage()?.toLowerCase();
  if (tag !== undefined) {
    if (tag.startsWith("zh")) return "zh-TW";
    if (tag.startsWith("vi")) return "vi";
    if (tag.startsWith("id") || tag.startsWith("in")) return "id";
    if (tag.startsWith("ms")) return "ms";
  }
  return "en";
}

// The page's language follows the locale, for assistive technology, hyphenation and the fonts that
// the browser picks for Chinese text.
function markDocumentLanguage(id: Locale): void {
  if (typeof document !== "undefined") document.documentElement.lang = id;
}

const ready = new Map<Locale, Catalog>([["en", englishCatalog]]);
let current: Locale = "en";
markDocumentLanguage(current);
// The same function subscribed twice is called twice and removed once per handle.
const listeners = createListenerSet("eachSubscription");
// Only the latest choice is made current: one still loading when another is made is dropped.
let latestRequest = 0;

export function currentLocale(): Locale {
  return current;
}

/** Fetches a locale's catalogue without making it current; false when its chunk cannot be fetched. */
export async function loadLocale(id: Locale): Promise<boolean> {
  if (ready.has(id)) return true;
  try {
    ready.set(id, await loadCatalog(id));
    return true;
  } catch {
    return false;
  }
}

function switchLocale(id: Locale, remember: boolean): Promise<boolean> {
  const request = ++latestRequest;
  const apply = () => {
    if (request !== latestRequest) return false;
    current = id;
    markDocumentLanguage(id);
    if (remember) writeStorage(storageKeys.locale, id);
    listeners.notify();
    return true;
  };
  // A loaded locale switches at once, so that the caller's next render already has its texts.
  if (ready.has(id)) return Promise.resolve(apply());
  return loadLocale(id).then((loaded) => loaded && apply());
}

/**
 * Makes a locale current, remembers it as the user's choice and tells every subscriber, in order: at
 * once when its catalogue is loaded, otherwise once it is. Resolves false when the choice did not take
 * (its catalogue could not be fetched, or a later choice came first); the current locale stays then.
 */
export function setLocale(id: Locale): Promise<boolean> {
  return switchLocale(id, true);
}

/** Makes the detected locale current without storing it; the page's entry waits for it before the first render. */
export function startLocale(): Promise<boolean> {
  return switchLocale(detectLocale(), false);
}

/** Adds a listener called after every locale change; returns the function that removes it. */
export function subscribeLocale(listener: () => void): () => void {
  return listeners.add(listener);
}

/**
 * The text of a key in the current locale, with `{name}` placeholders filled from `vars`. There is no
 * fallback to another locale; a key absent from the catalogue gives an empty text rather than the key.
 */
export function translate(key: CatalogKey, vars?: TranslateVars): string {
  const text = ready.get(current)?.[key];
  if (text === undefined) return "";
  return substitute(text, vars);
}

export type TranslateFn = typeof translate;
