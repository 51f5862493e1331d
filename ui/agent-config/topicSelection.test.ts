import { describe, expect, it } from "vitest";
import type { TopicDomain } from "../runtime-client/types";
import { agentRecord } from "./testing";
import { pinnedChanges, suggestedSubTags, toggleDomainChanges, toggleSubTagChanges, topicSelectionOf, withTopicParams } from "./topicSelection";

const tag = (slug: string, activeEventsCount: number) => ({ slug, label: slug, activeEventsCount });
const domains: TopicDomain[] = [
  { slug: "politics", label: "Politics", tags: [tag("elections", 42), tag("congress", 17)] },
  { slug: "geopolitics", label: "Geopolitics", tags: [tag("elections", 50), tag("ceasefires", 8)] },
  { slug: "crypto", label: "Crypto", tags: [tag("bitcoin", 25)] },
];

function picked(params: Record<string, string>) {
  return agentRecord("a", { skills: [], strategy: { skill: "s", params } });
}

describe("topic chips", () => {
  it("removing the only domain stores an empty list and drops the tags only it carried", () => {
    const draft = picked({ discoveryDomains: "politics", discoverySubTags: "elections,congress" });
    const next = withTopicParams(draft, toggleDomainChanges(topicSelectionOf(draft), domains, "politics"));
    expect(next.strategy).toEqual({ skill: "s", params: { discoveryDomains: "" } });
    expect(next.skills).toEqual(["s"]);
  });

  it("keeps a tag shared with a domain still selected, and leaves tags alone when none goes", () => {
    const draft = picked({ discoveryDomains: "politics,geopolitics", discoverySubTags: "elections,congress" });
    expect(toggleDomainChanges(topicSelectionOf(draft), domains, "politics")).toEqual({
      discoveryDomains: "geopolitics",
      discoverySubTags: "elections",
    });
    const noTags = picked({ discoveryDomains: "politics,crypto" });
    expect(toggleDomainChanges(topicSelectionOf(noTags), domains, "crypto")).toEqual({ discoveryDomains: "politics" });
    expect(toggleDomainChanges(topicSelectionOf(noTags), domains, "geopolitics")).toEqual({ discoveryDomains: "politics,crypto,geopolitics" });
  });

  it("toggles level 2 tags, deleting the param when none is left, and splits pinned markets", () => {
    const draft = picked({ discoveryDomains: "politics", discoverySubTags: "elections" });
    expect(toggleSubTagChanges(topicSelectionOf(draft), "elections")).toEqual({ discoverySubTags: undefined });
    expect(toggleSubTagChanges(topicSelectionOf(draft), "congress")).toEqual({ discoverySubTags: "elections,congress" });
    expect(pinnedChanges("fed-march，btc-100k, ,")).toEqual({ discoveryWatchlist: "fed-march,btc-100k" });
  });

  it("suggests one tag per slug, the one with more events, most first", () => {
    expect(suggestedSubTags(domains, ["politics", "geopolitics"]).map((t) => [t.slug, t.activeEventsCount])).toEqual([
      ["elections", 50],
      ["congress", 17],
      ["ceasefires", 8],
    ]);
  });
});
