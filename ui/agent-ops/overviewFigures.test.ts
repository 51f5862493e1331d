import { describe, expect, it } from "vitest";
import type { OrderReceipt, Position } from "../runtime-client/types";
import { overviewFigures, startOfToday } from "./overviewFigures";

const now = new Date(2026, 5, 10, 14, 0).getTime();
const midnight = startOfToday(now);
const receipt = (state: OrderReceipt["state"], at: number) => ({ state, at }) as OrderReceipt;
const position = (sharesHeld: number, avgEntryPriceUsd: number, unrealizedPnlUsd: number, currentValueUsd = 0) =>
  ({ sharesHeld, avgEntryPriceUsd, unrealizedPnlUsd, currentValueUsd }) as Position;

describe("overviewFigures", () => {
  it("counts only submitted receipts from local midnight on", () => {
    const orders = [
      receipt("submitted", midnight - 1_000),
      receipt("submitted", midnight),
      receipt("submitted", now),
      receipt("blocked", now),
      receipt("rejected", now),
      receipt("failed", now),
    ];
    expect(overviewFigures([], orders, 10, now).ordersToday).toBe(2);
  });

  it.each([
    [100_000, null],
    [Number.MAX_SAFE_INTEGER, null],
    [99_999, 99_999],
  ])("reads a daily limit of %i as %s", (limit, expected) => {
    expect(overviewFigures([], [], limit, now).dailyLimit).toBe(expected);
  });

  it("falls back to dollars without a cost, and sums value and P&L to the micro-dollar", () => {
    expect(overviewFigures([], [], 1, now)).toMatchObject({ unrealizedUsd: 0, positionCount: 0 });
    expect(overviewFigures([], [], 1, now).openRoi).toBeUndefined();
    expect(overviewFigures([position(10, 0, 2)], [], 1, now).openRoi).toBeUndefined();
    const f = overviewFigures([position(10, 0.5, 0.1, 0.1), position(5, 0.2, 0.2, 0.2)], [], 1, now);
    expect(f).toMatchObject({ positionValueUsd: 0.3, unrealizedUsd: 0.3, shares: 15, openRoi: 0.3 / 6 });
  });
});
