// The marketplace list: trading-related entries first of all, the rest only on request, then the search.

export type MarketplaceSkill = { slug: string; displayName: string; summary: string; version?: string; topics?: string[] };

export const tradingSkillKeywords: readonly string[] = [
  "tavrelin",
  "polymarket",
  "predict",
  "trading",
  "trade",
  "invest",
  "portfolio",
  "financ",
  "crypto",
  "stock",
  "market",
  "交易",
  "预测市场",
  "行情",
  "下单",
  "投资",
  "定投",
  "加仓",
  "持仓",
  "仓位",
  "止损",
  "止盈",
  "金融",
  "换汇",
  "股票",
];

function searchableText(item: MarketplaceSkill): string {
  return [item.slug ?? "", item.displayName ?? "", item.summary ?? "", ...(item.topics ?? [])].join(" ").toLowerCase();
}

export function isTradingRelatedSkill(item: MarketplaceSkill): boolean {
  const text = searchableText(item);
  return tradingSkillKeywords.some((keyword) => text.includes(keyword));
}

export type MarketplaceView = {
  entries: MarketplaceSkill[];
  /** True when nothing is left before the search is applied. */
  baseEmpty: boolean;
  /** Catalogue items left out because they are unrelated to trading; 0 with show-all on. */
  hidden: number;
  /** True when show-all is on and it shows more than the trading entries. */
  showingUnrelated: boolean;
};

export function marketplaceView(catalogue: readonly MarketplaceSkill[], showAll: boolean, search: string): MarketplaceView {
  const trading = catalogue.filter(isTradingRelatedSkill);
  const base = showAll ? [...catalogue] : trading;
  const needle = search.trim().toLowerCase();
  const entries =
    needle === ""
      ? base
      : base.filter((item) =>
          [item.slug, item.displayName, item.summary, ...(item.topics ?? [])].some((text) => (text ?? "").toLowerCase().includes(needle)),
        );
  return {
    entries,
    baseEmpty: base.length === 0,
    hidden: showAll ? 0 : catalogue.length - trading.length,
    showingUnrelated: showAll && trading.length < catalogue.length,
  };
}
