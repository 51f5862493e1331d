import { useSyncExternalStore } from "react";
import { currentLocale, subscribeLocale, translate, type TranslateFn } from "./localeStore";
import type { Locale } from "./locales";

/** The current locale id; the caller renders again after every `setLocale`. */
export function useLocale(): Locale {
  return useSyncExternalStore(subscribeLocale, currentLocale, currentLocale);
}

// One wrapper per locale: the function's identity changes with the locale, so a view that memoises
// texts with the translation function among its dependencies recomputes them after a change.
const translators = new Map<Locale, TranslateFn>();

/** Subscribes like `useLocale` and hands back `translate`, which every view takes its texts from. */
export function useTranslate(): TranslateFn {
  const locale = useLocale();
  let fn = translators.get(locale);
  if (!fn) {
    fn = (key, vars) => translate(key, vars);
    translators.set(locale, fn);
  }
  return fn;
}
