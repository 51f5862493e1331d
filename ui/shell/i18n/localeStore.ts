// The current UI locale, held at module level so that plain functions (formatters) can translate too.
// Components follow changes through `subscribeLocale` (see hooks.ts).

import { catalogs } from "../../locales";
import { createListenerSet } from "../kit";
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

let current: Locale = detectLocale();
markDocumentLanguage(current);
// The same function subscribed twice is called twice and removed once per handle.
const listeners = createListenerSet("eachSubscription");

export function currentLocale(): Locale {
  return current;
}

/** Makes a locale current, remembers it as the user's choice and tells every subscriber, in order. */
export function setLocale(id: Locale): void {
  current = id;
  markDocumentLanguage(id);
  writeStorage(storageKeys.locale, id);
  listeners.notify();
}

/** Adds a listener called after every locale change; returns the function that removes it. */
export function subscribeLocale(listener: () => void): () => void {
  return listeners.add(listener);
}

/**
 * The text of a key in the current locale, with `{name}` placeholders filled from `vars`. There is no
 * fallback to another locale; a key absent from the catalogue gives an empty text rather than the key.
 */
export function translate(key: string, vars?: TranslateVars): string {
  const text = catalogs[current][key];
  if (text === undefined) return "";
  return substitute(text, vars);
}

export type TranslateFn = typeof translate;
