// Display text for the numbers, amounts, times and identifiers the agent runtime returns. Dates, times and
// credits are always US English; other numbers follow the web view's default number format (the
// operating system's), not the UI locale. Only relative times and the unlimited word are translated.

import { dropBidiControls } from "./bidi";
import { translate, type TranslateFn } from "./i18n";

/** A credit balance below one dollar (micro-USD) is shown as low. */
export const lowBalanceUusd = 1_000_000;
/** A dollar limit at or above this means unlimited; also the loss limit of paper agents. */
export const unlimitedUsd = 1e10;
/** A per-day count (runs, orders, discovery source calls) at or above this means unlimited. */
export const unlimitedCount = 100_000;
/** The most visible agents the user may create. */
export const maxAgents = 3;
/** The daily-orders limit every save of the agent configuration writes. */
export const noDailyOrderLimit = Number.MAX_SAFE_INTEGER;

/** The public site of the Polymarket venue, whose event pages market links open. */
export const polymarketSiteUrl = "https://polymarket.com";

export type TimeInput = number | string;

/**
 * A formatter made the first time it is used. The page's first Intl object costs tens of milliseconds
 * (the locale data is loaded then), which a first screen that shows no number or date need not pay.
 */
function madeOnUse<F>(make: () => F): () => F {
  let made: F | undefined;
  return () => (made ??= make());
}

// "negative" drops the sign of amounts that round to zero, so -0.001 never reads "$-0".
const usd2 = madeOnUse(() => new Intl.NumberFormat(undefined, {
  maximumFractionDigits: 2,
  signDisplay: "negative",
} as unknown as Intl.NumberFormatOptions));
const amountFormat = madeOnUse(() => new Intl.NumberFormat(undefined, {
  minimumFractionDigits: 2,
  maximumFractionDigits: 6,
}));
const probabilityFine = madeOnUse(() => new Intl.NumberFormat(undefined, { maximumFractionDigits: 2 }));
const probabilityWhole = madeOnUse(() => new Intl.NumberFormat(undefined, { maximumFractionDigits: 0 }));
const limitFormat = madeOnUse(() => new Intl.NumberFormat(undefined));
const creditFormat = madeOnUse(() => new Intl.NumberFormat("en-US", { maximumFractionDigits: 3 }));

const shortDateFormat = madeOnUse(() => new Intl.DateTimeFormat("en-US", { month: "short", day: "numeric" }));
const timeFormat = madeOnUse(() => new Intl.DateTimeFormat("en-US", {
  hour: "numeric",
  minute: "2-digit",
  hour12: true,
}));
const dateTimeFormat = madeOnUse(() => new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
  year: "numeric",
  hour: "numeric",
  minute: "2-digit",
  second: "2-digit",
  hour12: true,
}));

/** "$" and the amount with at most 2 fraction digits; a negative amount keeps its minus after the "$". */
export function formatUsd(x: number): string {
  return `$${usd2().format(x)}`;
}

export function formatSignedUsd(x: number): string {
  return `${x < 0 ? "-" : "+"}${formatUsd(Math.abs(x))}`;
}

/** Prices per share: at least 2 and at most 6 fraction digits. */
export function formatAmount(x: number): string {
  return amountFormat().format(x);
}

export function formatCompact(n: number): string {
  if (n >= 1_000_000) return `${(n / 1_000_000).toFixed(1)}M`;
  if (n >= 1_000) return `${(n / 1_000).toFixed(1)}k`;
  return String(n);
}

export function formatProbability(p: number): string {
  const percent = 100 * p;
  const format = percent < 1 || percent > 99 ? probabilityFine() : probabilityWhole();
  return `${format.format(percent)}%`;
}

export function formatSignedPercent(r: number): string {
  return `${r < 0 ? "-" : "+"}${(100 * Math.abs(r)).toFixed(1)}%`;
}

/** A micro-USD amount in credits (1 credit = 1,000 micro-USD), grouped as in US English. */
export function formatCredits(uusd: number): string {
  return `${uusd < 0 ? "-" : ""}${creditFormat().format(Math.abs(uusd) / 1000)}`;
}

const wholeCreditFormat = madeOnUse(() => new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 }));

/** Whole credits of a micro-USD amount, halves upward, grouped as in US English. */
function wholeCredits(uusd: number): { sign: string; credits: number } {
  const credits = Math.floor(Math.abs(uusd) / 1000 + 0.5);
  // An amount that rounds to no credit at all reads "0", never "-0".
  return { sign: uusd < 0 && credits > 0 ? "-" : "", credits };
}

/** A micro-USD amount in whole credits with US-English grouping: 1,550,000 gives 1,550. */
export function formatWholeCredits(uusd: number): string {
  const { sign, credits } = wholeCredits(uusd);
  return `${sign}${groupedWhole(credits)}`;
}

/**
 * A whole number of at most 21 digits grouped by thousands as in US English, without Intl: the credit dock
 * shows it in the main layout's first frame, which then need not load the locale data.
 */
function groupedWhole(n: number): string {
  const digits = String(n);
  return /^\d+$/.test(digits) ? digits.replace(/\B(?=(\d{3})+$)/g, ",") : wholeCreditFormat().format(n);
}

const compactFormats = new Map<string, Intl.NumberFormat>();

function compactFormat(locale: string): Intl.NumberFormat {
  let format = compactFormats.get(locale);
  if (!format) {
    format = new Intl.NumberFormat(locale, { notation: "compact", maximumFractionDigits: 2 });
    compactFormats.set(locale, format);
  }
  return format;
}

/**
 * Whole credits, in a compact form from 10,000 on: tens of thousands ("w") in zh-TW, the locale's own
 * compact notation elsewhere (10K in English).
 */
export function formatCreditsCompact(uusd: number, locale: string): string {
  const { sign, credits } = wholeCredits(uusd);
  if (credits < 10_000) return formatWholeCredits(uusd);
  if (locale === "zh-TW") return `${sign}${(credits / 10_000).toFixed(2).replace(/0+$/, "").replace(/\.$/, "")}w`;
  return `${sign}${compactFormat(locale).format(credits)}`;
}

/** What the user has had in all: spent plus the balance, a negative balance counting as none. */
export function creditTotalUusd(spentUusd: number, balanceUusd: number): number {
  return spentUusd + Math.max(balanceUusd, 0);
}

export function formatUsdLimit(x: number, t: TranslateFn = translate): string {
  if (x >= unlimitedUsd) return t("account.onboarding.agent.unlimited");
  return `$${limitFormat().format(x)}`;
}

/** A daily order limit: the unlimited word at or above `unlimitedCount`, else the plain number. */
export function formatDailyOrderLimit(n: number, t: TranslateFn = translate): string {
  return n >= unlimitedCount ? t("account.onboarding.agent.unlimited") : String(n);
}

// Newer ICU data puts narrow or thin no-break spaces before the day period ("3:04 PM"); the UI writes a
// plain space in every engine.
function plainSpaces(text: string): string {
  return text.replace(/[\u202f\u2009\u00a0]/g, " ");
}

function toDate(time: TimeInput): Date | undefined {
  const date = new Date(time);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

// A time the runtime sends that does not parse shows a dash instead of throwing inside a render.
const noTime = "—";

export function formatShortDate(time: TimeInput): string {
  const date = toDate(time);
  return date ? plainSpaces(shortDateFormat().format(date)) : noTime;
}

export function formatTime(time: TimeInput): string {
  const date = toDate(time);
  return date ? plainSpaces(timeFormat().format(date)) : noTime;
}

export function formatDateTime(time: TimeInput): string {
  const date = toDate(time);
  return date ? plainSpaces(dateTimeFormat().format(date)) : noTime;
}

/**
 * The age of a past time in seconds, minutes or hours (no larger unit). Calls `translate`, so a
 * component that shows it subscribes with `useLocale` or `useTranslate`.
 */
export function formatRelativeTime(thenMs: number, nowMs: number = Date.now()): string {
  const s = Math.max(0, Math.round((nowMs - thenMs) / 1000));
  if (s < 60) return translate("common.rel.secondsAgo", { s });
  const m = Math.round(s / 60);
  if (m < 60) return translate("common.rel.minutesAgo", { m });
  return translate("common.rel.hoursAgo", { h: Math.round(m / 60) });
}

/** The text cut to n UTF-16 code units with "…" appended when it is longer. */
export function truncateText(text: string, n: number): string {
  return text.length <= n ? text : `${text.slice(0, n)}…`;
}

/** An agent's name as shown, without the controls that could reorder the text around it. */
export function agentLabel(agent: { name?: string | null; agentId: string }): string {
  const name = dropBidiControls(agent.name ?? "").trim();
  return name.length > 0 ? name : dropBidiControls(agent.agentId);
}

const venueLabels: Record<string, string> = {
  paper: "Paper",
  polymarket: "Polymarket",
  predictfun: "predict.fun",
};

export function venueLabel(venue: string): string {
  return Object.prototype.hasOwnProperty.call(venueLabels, venue) ? venueLabels[venue]! : venue;
}

/** The market's event page on the venue's site, or undefined where the venue has none. */
export function marketPageUrl(venue?: string | null, slug?: string | null): string | undefined {
  if (!slug) return undefined;
  const v = venue || "polymarket";
  if (v !== "polymarket" && v !== "paper") return undefined;
  // The slug comes from the runtime: encode it so that it can only name one event, never another path.
  return `${polymarketSiteUrl}/event/${encodeURIComponent(slug)}`;
}
