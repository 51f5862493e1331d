// Stand-in for the shell's localisation runtime and relative-time formatter until they land; English
// only. Chat code imports these names from here so the switch is one file.

import chatTexts from "../locales/en/chat";
import screensChatsTexts from "../locales/en/screensChats";

const texts: Record<string, string> = { ...chatTexts, ...screensChatsTexts };

export function translate(key: string, vars?: Record<string, unknown>): string {
  const text = texts[key] ?? key;
  if (!vars) return text;
  return text.replace(/\{([A-Za-z0-9_]+)\}/g, (whole, name: string) =>
    vars[name] === undefined ? whole : String(vars[name]),
  );
}

export function useTranslate(): typeof translate {
  return translate;
}

export function formatRelativeTime(thenMs: number, nowMs: number = Date.now()): string {
  const s = Math.max(0, Math.round((nowMs - thenMs) / 1000));
  if (s < 60) return `${s}s ago`;
  const m = Math.round(s / 60);
  if (m < 60) return `${m}m ago`;
  return `${Math.round(m / 60)}h ago`;
}
