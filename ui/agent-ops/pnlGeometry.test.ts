import { describe, expect, it } from "vitest";
import { besidePointer, linearScale, monotonePath, nearestIndex, niceTicks } from "./pnlGeometry";

describe("niceTicks", () => {
  it.each([
    ["a falling day of losses", -6.76, -5.6, 0, [-7.5, -7, -6.5, -6, -5.5]],
    ["a range through zero, anchored at zero", -6.8, 11.4, 0, [-10, 0, 10, 20, 30]],
    ["small ratios", -0.038, 0.041, 0, [-0.05, -0.025, 0, 0.025, 0.05]],
    ["small ratios in whole percents", -0.038, 0.041, 0.01, [-0.05, 0, 0.05, 0.1, 0.15]],
    ["a few cents", 0.001, 0.013, 0.01, [0, 0.01, 0.02, 0.03, 0.04]],
    ["a range above zero", 3.2, 14.9, 0, [0, 5, 10, 15, 20]],
    ["one value", 12, 12, 0, [10, 11, 12, 13, 14]],
    ["one small value", 0.042, 0.042, 0, [0.02, 0.03, 0.04, 0.05, 0.06]],
    ["one tiny ratio in whole percents", 0.0042, 0.0042, 0.01, [-0.02, -0.01, 0, 0.01, 0.02]],
    ["a flat zero, drawn on the bottom tick", 0, 0, 0, [0, 1, 2, 3, 4]],
  ])("covers %s with five round ticks", (_, min, max, unit, ticks) => {
    const found = niceTicks(min, max, 5, unit);
    expect(found).toEqual(ticks);
    expect(found[0]).toBeLessThanOrEqual(min);
    expect(found[found.length - 1]).toBeGreaterThanOrEqual(max);
    expect(new Set(found.map((v) => Math.round(v * 100))).size, "labels to the unit stay distinct").toBe(unit > 0 ? 5 : found.length);
  });
});

describe("plot geometry", () => {
  it("maps a domain onto pixels, upside down for values", () => {
    const y = linearScale([-7, -5.6], [170, 4]);
    expect(y(-7)).toBe(170);
    expect(y(-5.6)).toBeCloseTo(4);
    expect(linearScale([5, 5], [0, 10])(5)).toBe(5);
  });

  it("draws two samples as a straight piece and never overshoots a flat stretch", () => {
    expect(monotonePath([{ x: 0, y: 0 }, { x: 10, y: 5 }])).toBe("M0,0L10,5");
    const path = monotonePath([{ x: 0, y: 10 }, { x: 10, y: 10 }, { x: 20, y: 0 }, { x: 30, y: 0 }]);
    const ys = [...path.matchAll(/[-\d.]+,([-\d.]+)/g)].map((m) => Number(m[1]));
    expect(Math.max(...ys)).toBe(10);
    expect(Math.min(...ys)).toBe(0);
    expect(path.startsWith("M0,10C")).toBe(true);
  });

  it("puts the tooltip after the pointer, before it near the far edge, never past the start", () => {
    expect(besidePointer(100, 120, 72, 713)).toBe(110);
    expect(besidePointer(700, 120, 72, 713)).toBe(570);
    expect(besidePointer(100, 90, 4, 166)).toBe(4);
  });

  it("finds the nearest sample to the pointer", () => {
    expect(nearestIndex([10, 20, 30], 24)).toBe(1);
    expect(nearestIndex([10, 20, 30], 99)).toBe(2);
    expect(nearestIndex([], 5)).toBe(-1);
  });
});
