import { isTradingRelatedSkill, marketplaceView, tradingSkillKeywords, type MarketplaceSkill } from "./marketplace";

const item = (slug: string, summary = "", topics?: string[]): MarketplaceSkill => ({ slug, displayName: slug, summary, ...(topics ? { topics } : {}) });

describe("isTradingRelatedSkill", () => {
  it.each([
    [item("weather", "Uses Prediction markets"), true],
    [item("groceries", "Finds the cheapest supermarket"), true],
    [item("notes", "Keeps notes", ["Finance"]), true],
    [item("zh", "自動下单助手"), true],
    [item("zh-tw", "股票分析"), true],
    [item("recipes", "Cooks dinner", ["food"]), false],
    [{ slug: "bare" } as MarketplaceSkill, false],
  ])("%o → %s", (skill, expected) => {
    expect(isTradingRelatedSkill(skill)).toBe(expected);
  });

  it("has the 25 keywords in lower case", () => {
    expect(tradingSkillKeywords).toHaveLength(25);
    for (const k of tradingSkillKeywords) expect(k).toBe(k.toLowerCase());
  });
});

describe("marketplaceView", () => {
  const catalogue = [item("poly-scan", "polymarket scanner"), item("recipes", "Cooks"), item("haiku", "Poems", ["art"])];

  it("hides unrelated items until show-all, and counts them", () => {
    expect(marketplaceView(catalogue, false, "")).toMatchObject({ hidden: 2, baseEmpty: false, showingUnrelated: false });
    expect(marketplaceView(catalogue, false, "").entries.map((e) => e.slug)).toEqual(["poly-scan"]);
    const all = marketplaceView(catalogue, true, "");
    expect(all).toMatchObject({ hidden: 0, showingUnrelated: true });
    expect(all.entries).toHaveLength(3);
  });

  it("searches slug, name, summary and topics, trimmed and in any case", () => {
    expect(marketplaceView(catalogue, true, "  ART ").entries.map((e) => e.slug)).toEqual(["haiku"]);
    expect(marketplaceView(catalogue, false, "cooks").entries).toEqual([]);
  });

  it("reports an empty base list for a catalogue unrelated to trading", () => {
    expect(marketplaceView([item("recipes")], false, "")).toMatchObject({ entries: [], baseEmpty: true, hidden: 1 });
  });
});
