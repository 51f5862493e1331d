import { describe, expect, it } from "vitest";
import { expiringCredit, parseReserve, sessionExpiryWarned } from "./accountModel";

describe("expiringCredit", () => {
  const lot = (remainingUusd: number, expiresAt?: string) => ({ source: "promo", remainingUusd, ...(expiresAt ? { expiresAt } : {}) });
  it.each([
    ["no lots", [], null],
    ["no lot that expires", [lot(1)], null],
    ["one lot", [lot(2_000, "2027-03-01T00:00:00Z"), lot(9_000)], { amountUusd: 2_000, lots: 1, date: "2027-03-01" }],
    [
      "two lots, the earlier date wins whatever the order",
      [lot(2_000, "2027-03-01T00:00:00Z"), lot(9_000), lot(500, "2027-01-15T12:00:00Z")],
      { amountUusd: 2_500, lots: 2, date: "2027-01-15" },
    ],
    ["a lot used up still counts", [lot(0, "2027-02-02T00:00:00Z")], { amountUusd: 0, lots: 1, date: "2027-02-02" }],
  ])("%s", (_name, lots, expected) => {
    expect(expiringCredit(lots)).toEqual(expected);
  });
});

describe("sessionExpiryWarned", () => {
  const now = 1_800_000_000_000;
  const hours = (h: number) => now + h * 3_600_000;
  it.each([
    ["47 h, locked", { signedIn: true, hasApiKey: true, sessionExpiresAt: hours(47) }, false, true],
    ["49 h, locked", { signedIn: true, hasApiKey: true, sessionExpiresAt: hours(49) }, false, false],
    ["47 h, unlocked", { signedIn: true, hasApiKey: true, sessionExpiresAt: hours(47) }, true, false],
    ["47 h, wallet unknown", { signedIn: true, hasApiKey: true, sessionExpiresAt: hours(47) }, null, false],
    ["not signed in", { signedIn: false, hasApiKey: true, sessionExpiresAt: hours(1) }, false, false],
    ["no expiry", { signedIn: true, hasApiKey: true }, false, false],
  ])("%s: %s", (_, status, unlocked, warned) => {
    expect(sessionExpiryWarned(status, unlocked, now)).toBe(warned);
  });
});

describe("parseReserve", () => {
  it.each([
    ["", { ok: true, value: 0 }],
    ["  12.5 ", { ok: true, value: 12.5 }],
    [".5", { ok: true, value: 0.5 }],
    ["abc", { ok: false }],
    ["-1", { ok: false }],
    ["0x10", { ok: false }],
    ["1e3", { ok: false }],
    ["Infinity", { ok: false }],
  ])("%j gives %j", (text, parsed) => {
    expect(parseReserve(text)).toEqual(parsed);
  });
});
