// The venue's topic domains and their tags as the mock answers them. "elections" belongs to two domains,
// as tags do on the real venue.

import type { TopicDomain } from "../types";

const tag = (slug: string, label: string, activeEventsCount: number) => ({ slug, label, activeEventsCount });

export const mockTopicDomains: readonly TopicDomain[] = [
  { slug: "politics", label: "Politics", tags: [tag("elections", "Elections", 42), tag("us-congress", "US Congress", 17), tag("approval-ratings", "Approval ratings", 6)] },
  { slug: "sports", label: "Sports", tags: [tag("nba", "NBA", 31), tag("soccer", "Soccer", 58), tag("tennis", "Tennis", 12)] },
  { slug: "crypto", label: "Crypto", tags: [tag("bitcoin", "Bitcoin", 25), tag("ethereum", "Ethereum", 14), tag("etf-flows", "ETF flows", 5)] },
  { slug: "esports", label: "Esports", tags: [tag("league-of-legends", "League of Legends", 9)] },
  { slug: "finance", label: "Finance", tags: [tag("fed-rates", "Fed rates", 11), tag("etf-flows", "ETF flows", 7)] },
  { slug: "geopolitics", label: "Geopolitics", tags: [tag("elections", "Elections", 19), tag("ceasefires", "Ceasefires", 8)] },
  { slug: "tech", label: "Tech", tags: [tag("ai-models", "AI models", 16)] },
  { slug: "pop-culture", label: "Pop culture", tags: [tag("awards", "Awards", 10)] },
  { slug: "economy", label: "Economy", tags: [tag("inflation", "Inflation", 13), tag("fed-rates", "Fed rates", 4)] },
  { slug: "weather", label: "Weather", tags: [tag("hurricanes", "Hurricanes", 3)] },
];
