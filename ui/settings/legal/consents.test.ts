import { consentDocGroups, readConsents, recordConsents, reloadConsentsForTests } from "./consents";
import { legalDocFor } from "./legalDocs";
import { latestConsentAt } from "../application/GeneralSections";

const key = "tavrelin-consents";

beforeEach(() => localStorage.clear());

describe("readConsents", () => {
  it.each([
    ["v 2", JSON.stringify({ v: 2, records: { improveHarness: { granted: true, at: "t", docVersion: "d" } } }), {}],
    ["non-JSON", "{nope", {}],
    ["granted as text", JSON.stringify({ v: 1, records: { improveHarness: { granted: "true", at: "t" } } }), {}],
    [
      "no at, unknown id",
      JSON.stringify({ v: 1, records: { modelResearch: { granted: true }, other: { granted: true } } }),
      { modelResearch: { granted: true, at: "", docVersion: "" } },
    ],
  ])("%s", (_, stored, expected) => {
    localStorage.setItem(key, stored);
    expect(readConsents()).toEqual(expected);
  });
});

describe("recordConsents", () => {
  it("keeps unnamed records, stamps one time per call, and stores the v1 form", () => {
    localStorage.setItem(key, JSON.stringify({ v: 1, records: { improveHarness: { granted: false, at: "2026-01-01T00:00:00.000Z", docVersion: "old" } } }));
    reloadConsentsForTests();
    recordConsents({ modelResearch: true, publicLeaderboard: false, bogus: true });
    const stored = JSON.parse(localStorage.getItem(key)!);
    expect(stored.v).toBe(1);
    expect(Object.keys(stored.records).sort()).toEqual(["improveHarness", "modelResearch", "publicLeaderboard"]);
    expect(stored.records.improveHarness.docVersion).toBe("old");
    expect(stored.records.modelResearch.at).toBe(stored.records.publicLeaderboard.at);
    expect(stored.records.modelResearch.docVersion).toBe("2026-08-22");
  });

  it("the recorded line takes the latest time and skips records without one", () => {
    expect(
      latestConsentAt({
        improveHarness: { granted: true, at: "2026-02-01T00:00:00.000Z", docVersion: "" },
        modelResearch: { granted: true, at: "", docVersion: "" },
        publicLeaderboard: { granted: false, at: "2026-03-01T00:00:00.000Z", docVersion: "" },
      }),
    ).toBe("2026-03-01T00:00:00.000Z");
    expect(latestConsentAt({ modelResearch: { granted: true, at: "", docVersion: "" } })).toBeNull();
  });
});

describe("legal documents", () => {
  const shape = (locale: "en" | "zh-TW", doc: "dataUse" | "leaderboard") =>
    legalDocFor(doc, locale).blocks.map((b) => (b.kind === "bullets" ? `b${b.items.length}` : b.kind[0])).join(" ");
  it("have the same structure in both languages, grouped by document", () => {
    expect(consentDocGroups.map((g) => [g.doc, g.rows.length])).toEqual([["dataUse", 2], ["leaderboard", 1]]);
    for (const locale of ["en", "zh-TW"] as const) {
      expect(shape(locale, "dataUse")).toBe("p h p b2 h b8 h b5 p h p h p p h p h p p");
      expect(shape(locale, "leaderboard")).toBe("p h p b8 h b6 p h p h p h b4 h p h p");
    }
    expect(legalDocFor("dataUse", "vi")).toBe(legalDocFor("dataUse", "en"));
  });
});
