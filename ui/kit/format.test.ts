import { beforeEach, describe, expect, it } from "vitest";
import {
  agentLabel,
  formatAmount,
  formatCompact,
  creditTotalUusd,
  formatCredits,
  formatCreditsCompact,
  formatDateTime,
  formatProbability,
  formatRelativeTime,
  formatShortDate,
  formatSignedPercent,
  formatSignedUsd,
  formatTime,
  formatUsd,
  formatUsdLimit,
  formatDailyOrderLimit,
  marketPageUrl,
  truncateText,
  venueLabel,
  formatWholeCredits,
} from "./format";
import { setLocale } from "./i18n";

// The default number format follows the machine's locale; these cases assume a US-English one, as the
// test setup pins.
beforeEach(() => setLocale("en"));

describe("number formatters", () => {
  it.each<[string, (x: number) => string, number, string]>([
    ["formatUsd", formatUsd, 1234.5, "$1,234.5"],
    ["formatUsd", formatUsd, 12, "$12"],
    ["formatUsd", formatUsd, -12.5, "$-12.5"],
    ["formatUsd", formatUsd, 0.126, "$0.13"],
    ["formatUsd", formatUsd, -0.001, "$0"],
    ["formatSignedUsd", formatSignedUsd, 0, "+$0"],
    ["formatSignedUsd", formatSignedUsd, -12.5, "-$12.5"],
    ["formatSignedUsd", formatSignedUsd, 3.456, "+$3.46"],
    ["formatAmount", formatAmount, 0.5, "0.50"],
    ["formatAmount", formatAmount, 0.1234567, "0.123457"],
    ["formatAmount", formatAmount, 1234, "1,234.00"],
    ["formatCompact", formatCompact, 2_500_000, "2.5M"],
    ["formatCompact", formatCompact, 1_500, "1.5k"],
    ["formatCompact", formatCompact, 999_999, "1000.0k"],
    ["formatCompact", formatCompact, 999, "999"],
    ["formatCompact", formatCompact, -5_000, "-5000"],
    ["formatProbability", formatProbability, 0.004, "0.4%"],
    ["formatProbability", formatProbability, 0.5, "50%"],
    ["formatProbability", formatProbability, 0.996, "99.6%"],
    ["formatProbability", formatProbability, 0.01, "1%"],
    ["formatProbability", formatProbability, 0.99, "99%"],
    ["formatProbability", formatProbability, 0, "0%"],
    ["formatProbability", formatProbability, 1, "100%"],
    ["formatProbability", formatProbability, 0.29, "29%"],
    ["formatSignedPercent", formatSignedPercent, 0.0123, "+1.2%"],
    ["formatSignedPercent", formatSignedPercent, -0.05, "-5.0%"],
    ["formatSignedPercent", formatSignedPercent, -0.0004, "-0.0%"],
    ["formatSignedPercent", formatSignedPercent, 0, "+0.0%"],
    ["formatCredits", formatCredits, 1_234_567, "1,234.567"],
    ["formatCredits", formatCredits, -2_500, "-2.5"],
    ["formatCredits", formatCredits, 1, "0.001"],
    ["formatCredits", formatCredits, 0.4, "0"],
    ["formatCredits", formatCredits, -1, "-0.001"],
    ["formatUsdLimit", (x) => formatUsdLimit(x), 1e10, "Unlimited"],
    ["formatUsdLimit", (x) => formatUsdLimit(x), 2e10, "Unlimited"],
    ["formatUsdLimit", (x) => formatUsdLimit(x), 9_999_999_999, "$9,999,999,999"],
    ["formatUsdLimit", (x) => formatUsdLimit(x), 12.3456, "$12.346"],
    ["formatDailyOrderLimit", (x) => formatDailyOrderLimit(x), 100_000, "Unlimited"],
    ["formatDailyOrderLimit", (x) => formatDailyOrderLimit(x), Number.MAX_SAFE_INTEGER, "Unlimited"],
    ["formatDailyOrderLimit", (x) => formatDailyOrderLimit(x), 99_999, "99999"],
  ])("%s(%d) is %s", (_name, fn, input, expected) => {
    expect(fn(input)).toBe(expected);
  });

  it("formatUsdLimit takes the unlimited word from the translation function it is given", () => {
    expect(formatUsdLimit(1e10, (key) => `<${key}>`)).toBe("<account.onboarding.agent.unlimited>");
  });
});

describe("credit formatters", () => {
  it.each<[number, string, string]>([
    [9_999_499, "en", "9,999"],
    [9_999_499, "zh-TW", "9,999"],
    [9_999_500, "en", "10K"],
    [9_999_500, "zh-TW", "1w"],
    [123_400_000, "zh-TW", "12.34w"],
    [150_000_000, "zh-TW", "15w"],
    [150_000_000, "en", "150K"],
    [1_234_567_000, "en", "1.23M"],
    [-2_000_000, "en", "-2,000"],
    [-150_000_000, "zh-TW", "-15w"],
    [-400, "en", "0"],
    [500, "en", "1"],
  ])("formatCreditsCompact(%d, %s) is %s", (uusd, locale, expected) => {
    expect(formatCreditsCompact(uusd, locale)).toBe(expected);
  });

  it("formatWholeCredits rounds halves upward and groups; the total counts a negative balance as none", () => {
    expect(formatWholeCredits(1_550_000)).toBe("1,550");
    expect(formatWholeCredits(1_499)).toBe("1");
    expect(formatWholeCredits(-999_400)).toBe("-999");
    expect(formatWholeCredits(1_234_567_890_123)).toBe("1,234,567,890");
    expect(formatWholeCredits(1e27)).toBe("1,000,000,000,000,000,000,000,000");
    expect(creditTotalUusd(2_000_000, -500_000)).toBe(2_000_000);
    expect(creditTotalUusd(2_000_000, 500_000)).toBe(2_500_000);
  });
});

describe("date formatters", () => {
  // 2026-01-05 15:04:05 in New York (the tests' time zone), and a summer time for daylight saving.
  const winter = new Date(2026, 0, 5, 15, 4, 5).getTime();
  const summer = new Date(2026, 6, 4, 9, 7, 0).getTime();

  it.each<[string, (t: number | string) => string, number | string, string]>([
    ["formatShortDate", formatShortDate, winter, "Jan 5"],
    ["formatTime", formatTime, winter, "3:04 PM"],
    ["formatDateTime", formatDateTime, winter, "Jan 5, 2026, 3:04:05 PM"],
    ["formatDateTime", formatDateTime, summer, "Jul 4, 2026, 9:07:00 AM"],
    ["formatShortDate", formatShortDate, "2026-03-08T12:00:00Z", "Mar 8"],
    ["formatTime", formatTime, "2026-03-08T12:00:00Z", "8:00 AM"],
    ["formatTime", formatTime, "not a date", "—"],
  ])("%s(%s) is %s", (_name, fn, input, expected) => {
    expect(fn(input)).toBe(expected);
  });

  it("writes US-English dates whatever the UI locale", () => {
    setLocale("zh-TW");
    expect(formatShortDate(winter)).toBe("Jan 5");
  });
});

describe("formatRelativeTime", () => {
  const now = 1_800_000_000_000;
  it.each([
    [59_400, "59s ago"],
    [59_500, "1m ago"],
    [0, "0s ago"],
    [-10_000, "0s ago"],
    [89.5 * 60_000, "2h ago"],
    [59 * 60_000, "59m ago"],
    [48 * 3_600_000, "48h ago"],
  ])("%d ms ago reads %s", (age, expected) => {
    expect(formatRelativeTime(now - age, now)).toBe(expected);
  });

  it("is translated", () => {
    setLocale("ms");
    expect(formatRelativeTime(now - 120_000, now)).toBe("2 minit lalu");
  });
});

describe("text and identifier helpers", () => {
  it.each([
    ["abcdef", 6, "abcdef"],
    ["abcdefg", 6, "abcdef…"],
    ["", 0, ""],
    ["😀😀", 1, "\ud83d…"],
  ])("truncateText(%j, %d) is %j", (text, n, expected) => {
    expect(truncateText(text, n)).toBe(expected);
  });

  it.each([
    [{ name: "  Alpha  ", agentId: "a1" }, "Alpha"],
    [{ name: "   ", agentId: "a1" }, "a1"],
    [{ agentId: "a2" }, "a2"],
  ])("agentLabel(%j) is %s", (agent, expected) => {
    expect(agentLabel(agent)).toBe(expected);
  });

  it.each([
    ["paper", "Paper"],
    ["polymarket", "Polymarket"],
    ["predictfun", "predict.fun"],
    ["kalshi", "kalshi"],
    ["toString", "toString"],
  ])("venueLabel(%s) is %s", (venue, expected) => {
    expect(venueLabel(venue)).toBe(expected);
  });

  it.each<[string | undefined, string | undefined, string | undefined]>([
    [undefined, "will-it-rain", "https://polymarket.com/event/will-it-rain"],
    ["paper", "will-it-rain", "https://polymarket.com/event/will-it-rain"],
    ["polymarket", "will-it-rain", "https://polymarket.com/event/will-it-rain"],
    ["predictfun", "will-it-rain", undefined],
    ["polymarket", undefined, undefined],
    ["polymarket", "", undefined],
    ["polymarket", "../../login?x=1", "https://polymarket.com/event/..%2F..%2Flogin%3Fx%3D1"],
  ])("marketPageUrl(%s, %s) is %s", (venue, slug, expected) => {
    expect(marketPageUrl(venue, slug)).toBe(expected);
  });
});
