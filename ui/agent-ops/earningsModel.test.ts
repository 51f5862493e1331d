import { describe, expect, it } from "vitest";
import type { VenueActivityRow } from "../runtime-client/types";
import { classifyActivityRows, groupMarkets, heldSharesByMarket, mergeActivity, netUsd, selectMarkets } from "./earningsModel";

const row = (over: Partial<VenueActivityRow>): VenueActivityRow => ({ type: "TRADE", at: 1, ...over });
const none = { boughtUsd: 0, soldUsd: 0, redeemedUsd: 0, otherUsd: 0, unclassifiedUsd: 0 };

describe("classifyActivityRows", () => {
  it.each([
    ["a redeem, whatever its side", row({ type: "REDEEM", side: "BUY", amountUsd: 30 }), { redeemedUsd: 30 }],
    ["a buy", row({ side: "BUY", amountUsd: 9.3 }), { boughtUsd: 9.3 }],
    ["a sell", row({ side: "SELL", shares: 10, priceUsd: 0.4 }), { soldUsd: 4 }],
    ["a split with a side counts by its side", row({ type: "SPLIT", side: "BUY", amountUsd: 5 }), { boughtUsd: 5 }],
    ["a merge with a sell side", row({ type: "MERGE", side: "SELL", amountUsd: 5 }), { soldUsd: 5 }],
    ["a trade without a side", row({ amountUsd: 5 }), {}],
    ["a split without a side", row({ type: "SPLIT", amountUsd: 5 }), {}],
    ["a reward", row({ type: "REWARD", amountUsd: 1.25 }), { otherUsd: 1.25 }],
    ["a maker rebate", row({ type: "MAKER_REBATE", amountUsd: 0.5 }), { otherUsd: 0.5 }],
    ["a yield", row({ type: "YIELD", amountUsd: 0.1 }), { otherUsd: 0.1 }],
    ["an unknown kind", row({ type: "CONVERSION", amountUsd: 2 }), { unclassifiedUsd: 2 }],
    ["an entry without an amount", row({ side: "BUY", shares: 3 }), {}],
  ])("%s", (_, entry, totals) => expect(classifyActivityRows([entry])).toEqual({ ...none, ...totals }));

  it("adds in whole micro-dollars, so a break-even market nets exactly zero", () => {
    const rows = [row({ side: "BUY", amountUsd: 0.3 }), row({ side: "SELL", amountUsd: 0.1 }), row({ side: "SELL", amountUsd: 0.2 })];
    expect(netUsd(classifyActivityRows(rows))).toBe(0);
    expect(Object.is(netUsd(classifyActivityRows(rows)), -0)).toBe(false);
  });
});

describe("grouping", () => {
  it("keeps one copy of an entry both reads returned, newest first", () => {
    const a = row({ transactionHash: "0x1", side: "BUY", amountUsd: 3, at: 5 });
    const b = row({ transactionHash: "0x1", side: "BUY", amountUsd: 3, at: 5, title: "the deep copy" });
    const c = row({ transactionHash: "0x1", side: "BUY", amountUsd: 4, at: 6 });
    expect(mergeActivity([a], [b, c])).toEqual([c, a]);
  });

  it("names a market by its first ids, lists bought outcomes oldest first, and averages only when every buy has shares", () => {
    const [flow] = groupMarkets(
      mergeActivity(
        [
          row({ conditionId: "c1", title: "Newest title", side: "BUY", outcome: "No", shares: 10, amountUsd: 6, at: 30 }),
          row({ conditionId: "c1", side: "BUY", outcome: "Yes", shares: 10, amountUsd: 4, at: 10 }),
          row({ conditionId: "c1", title: "Older title", side: "BUY", outcome: "Yes", shares: 5, amountUsd: 2, at: 20 }),
        ],
        [],
      ),
    );
    expect(flow).toMatchObject({ key: "c1", title: "Newest title", firstAt: 10, lastAt: 30, boughtOutcomes: ["Yes", "No"], boughtShares: 25, boughtUsd: 12 });
    expect(flow!.avgEntryPriceUsd).toBeCloseTo(0.48);
    const [noShares] = groupMarkets([row({ title: "t", side: "BUY", amountUsd: 2 }), row({ title: "t", side: "BUY", shares: 4, amountUsd: 2 })]);
    expect(noShares).toMatchObject({ key: "t" });
    expect(noShares!.boughtShares).toBeUndefined();
    expect(noShares!.avgEntryPriceUsd).toBeUndefined();
    expect(groupMarkets([row({ side: "SELL", amountUsd: 1 })])[0]!.key).toBe("unknown");
  });

  it("orders by net, ties in order of first appearance, and lists only markets with cash back or nothing held", () => {
    const flows = groupMarkets([
      row({ conditionId: "tie-new", side: "SELL", amountUsd: 1, at: 50 }),
      row({ conditionId: "held", side: "BUY", amountUsd: 9.3, at: 40 }),
      row({ conditionId: "redeem-only", type: "REDEEM", amountUsd: 30, at: 30 }),
      row({ conditionId: "tie-old", side: "SELL", amountUsd: 1, at: 20 }),
      row({ conditionId: "lost", side: "BUY", amountUsd: 2, at: 10 }),
    ]);
    expect(flows.map((f) => f.key)).toEqual(["redeem-only", "tie-new", "tie-old", "lost", "held"]);
    expect(flows[0]!.costBasisMissing).toBe(true);
    const held = heldSharesByMarket([{ marketId: "held", sharesHeld: 24 } as never]);
    const picked = selectMarkets(flows, held, null, "recent");
    expect(picked.shown.map((f) => f.key)).toEqual(["tie-new", "redeem-only", "tie-old", "lost"]);
    expect([picked.listedCount, picked.stillOpenNothingBack, picked.outsideWindow]).toEqual([4, 1, 0]);
  });

  it("keeps or drops a market whole by its latest entry inside the local days of the window", () => {
    const day = (text: string, hour: number) => new Date(`${text}T${String(hour).padStart(2, "0")}:00:00`).getTime();
    const flows = groupMarkets([
      row({ conditionId: "inside", side: "SELL", amountUsd: 1, at: day("2026-03-10", 23) }),
      row({ conditionId: "inside", side: "BUY", amountUsd: 1, at: day("2026-01-01", 8) }),
      row({ conditionId: "after", side: "SELL", amountUsd: 1, at: day("2026-03-11", 0) }),
    ]);
    const picked = selectMarkets(flows, new Map(), { from: "2026-03-01", to: "2026-03-10" }, "net");
    expect(picked.shown.map((f) => [f.key, f.entries.length])).toEqual([["inside", 2]]);
    expect(picked.outsideWindow).toBe(1);
  });
});
