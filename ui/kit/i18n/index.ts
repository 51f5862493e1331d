export { locales, isLocale, localeLabel, type Locale } from "./locales";
export {
  detectLocale,
  setLocale,
  startLocale,
  loadLocale,
  subscribeLocale,
  currentLocale,
  translate,
  type TranslateFn,
} from "./localeStore";
export { useLocale, useTranslate } from "./hooks";
export { substitute, placeholderNames, type TranslateVars } from "./substitute";
export { keyGroup, pluralGroup, type KeyUnder, type PluralUnder } from "./keyGroup";
export type { CatalogKey } from "../../locales/catalogKey";
export { LanguageMenu, preloadLanguageMenu, type LanguageMenuProps } from "./LanguageMenu";
