import { describe, expect, it } from "vitest";
import type { FlattenResult, OrderReceipt } from "../runtime-client/types";
import { translate } from "../kit/i18n/localeStore";
import { flattenLines, flattenNoteStays, groupReasons } from "./flattenNote";

describe("groupReasons", () => {
  it.each([
    [[], ""],
    [["A"], "A"],
    [["A", "B", "A"], "A (×2); B"],
    [["B", "B", "B"], "B (×3)"],
  ])("%j reads %j", (texts, expected) => {
    expect(groupReasons(texts)).toBe(expected);
  });
});

const base: FlattenResult = { agentId: "a", disarmed: true, killed: true, closed: [], failed: [], redeemed: [], skippedRedeemable: [] };
const closed = (over: Partial<OrderReceipt> = {}) => ({ state: "submitted", ...over }) as OrderReceipt;
const texts = (result: FlattenResult) => flattenLines(result, translate).map((line) => `${line.danger ? "!" : ""}${line.text}`);

describe("flattenLines", () => {
  it("reads a flatten with nothing to do as the clean line alone", () => {
    expect(texts(base)).toEqual(["Flatten complete: autonomy off, agent stopped, nothing needed selling."]);
  });

  it("sums fills, counts unfilled and replayed sells, and groups redeem and skip reasons", () => {
    const lines = texts({
      ...base,
      closed: [closed({ filledShares: 3 }), closed({ filledShares: 2.5, replay: true }), closed()],
      redeemed: [{ ok: true }, { ok: false }, { ok: false, error: "gas" }],
      skippedRedeemable: [{ reason: "no redeem here" }, { reason: "no redeem here" }],
    });
    expect(lines).toEqual([
      "Flatten complete: autonomy off, agent stopped.",
      "Sells submitted for 3 positions — 5.5 shares filled; 1 had no fill reported, so nothing was sold on those. Check Orders. 1 was already submitted earlier and replayed, not re-sold.",
      "!1 settled position redeemed. 2 redeems failed: no reason reported; gas.",
      "2 settled positions not sold — no redeem here (×2).",
    ]);
  });

  it("puts every failure first and in danger, with the kill switch failure last, and such a note stays", () => {
    const result: FlattenResult = {
      ...base,
      failed: [{ error: "book empty" }, { error: "book empty" }],
      disarmError: "io",
      killError: "locked",
    };
    const lines = flattenLines(result, translate);
    expect(lines.map((l) => l.danger)).toEqual([true, true, true]);
    expect(lines[0]!.text).toContain("Autonomy could not be switched off (io)");
    expect(lines[1]!.text).toMatch(/^Nothing was sold — every sell failed, and 2 positions are still held\. .*Why: book empty \(×2\)\.$/);
    expect(lines[2]!.text).toBe("The kill switch itself failed: locked. This agent is NOT stopped — use Stop, and check Activity.");
    expect(flattenNoteStays(lines)).toBe(true);
    expect(flattenNoteStays(flattenLines(base, translate))).toBe(false);
  });

  it("says some are still held when others were sold", () => {
    expect(texts({ ...base, closed: [closed({ filledShares: 1 })], failed: [{ error: "x" }] })[0]).toMatch(/^!1 position is still held\. /);
  });
});
