// The five UI locales, in picker order. Labels are written in their own language and never translated.

export const locales = [
  { id: "en", label: "English" },
  { id: "zh-TW", label: "繁體中文" },
  { id: "vi", label: "Tiếng Việt" },
  { id: "id", label: "Bahasa Indonesia" },
  { id: "ms", label: "Bahasa Melayu" },
] as const;

export type Locale = (typeof locales)[number]["id"];

export function isLocale(value: unknown): value is Locale {
  return typeof value === "string" && locales.some((l) => l.id === value);
}

export function localeLabel(id: Locale): string {
  return locales.find((l) => l.id === id)?.label ?? id;
}
