// The geometry of the profit/loss plot: "nice" value ticks, linear scales, a monotone curve through the
// samples and where the tooltip sits. Pure arithmetic, so it is tested without a layout.

/** A linear map of [d0, d1] onto [r0, r1]. */
export function linearScale([d0, d1]: readonly [number, number], [r0, r1]: readonly [number, number]): (v: number) => number {
  const span = d1 - d0;
  return (v) => (span === 0 ? (r0 + r1) / 2 : r0 + ((v - d0) / span) * (r1 - r0));
}

// Rounds away the binary noise of adding steps (0.35 × 3 is 1.0499999999999998), so a tick reads -6.3.
const clean = (v: number) => Number(v.toPrecision(12)) || 0;

// Steps a reader expects on an axis: 1, 2, 2.5 and 5 times a power of ten.
const stepMultipliers = [1, 2, 2.5, 5];

const isMultipleOf = (value: number, unit: number) => unit <= 0 || Math.abs(value / unit - Math.round(value / unit)) < 1e-9;

/**
 * The round steps from the first one at least `rough` upwards, each a whole multiple of `unit` (when
 * given), so that labels shown to that unit's precision stay distinct.
 */
function* niceSteps(rough: number, unit: number): Generator<number> {
  for (let exponent = Math.floor(Math.log10(Math.max(rough, unit, Number.MIN_VALUE))) - 1; ; exponent += 1) {
    for (const multiplier of stepMultipliers) {
      const step = clean(multiplier * 10 ** exponent);
      if (step >= rough && step >= unit && isMultipleOf(step, unit)) yield step;
    }
  }
}

/**
 * `count` evenly spaced round ticks covering [min, max]: through zero when the range holds zero, otherwise
 * through a multiple of the step near the middle. The first and last tick are the axis's domain. Steps
 * are whole multiples of `unit` (for example one cent, or one percent of a ratio) when it is given.
 */
export function niceTicks(min: number, max: number, count = 5, unit = 0): number[] {
  if (!Number.isFinite(min) || !Number.isFinite(max)) return [0, 1];
  if (min > max) [min, max] = [max, min];
  if (min === max) {
    // One value: the ticks around it in steps of its own order (ones from 1 up); zero sits at the bottom.
    if (min === 0) return Array.from({ length: count }, (_, k) => k);
    const size = Math.abs(min);
    const step = Math.max(size >= 1 ? 1 : 10 ** Math.floor(Math.log10(size)), unit);
    const middle = Math.floor(min / step) * step;
    return Array.from({ length: count }, (_, k) => clean(middle + (k - Math.floor((count - 1) / 2)) * step));
  }
  for (const step of niceSteps((max - min) / (count - 1), unit)) {
    const middle = min <= 0 && max >= 0 ? 0 : clean((min + max) / 2 - (((min + max) / 2) % step));
    let below = Math.ceil(clean((middle - min) / step));
    let above = Math.ceil(clean((max - middle) / step));
    const used = below + above + 1;
    if (used > count) continue;
    // Spare ticks go above a range that reaches above zero, below one that lies under it.
    if (max > 0) above += count - used;
    else below += count - used;
    return Array.from({ length: below + above + 1 }, (_, k) => clean(middle + (k - below) * step));
  }
  return [0, 1];
}

export type Point = { x: number; y: number };

const n = (v: number) => Math.round(v * 1000) / 1000;

/**
 * An SVG path through the points, monotone in y between neighbours (no overshoot past a sample): cubic
 * pieces whose tangents are limited by the neighbouring slopes. Points must be in increasing x.
 */
export function monotonePath(points: readonly Point[]): string {
  if (points.length === 0) return "";
  const [first] = points as [Point];
  if (points.length === 1) return `M${n(first.x)},${n(first.y)}Z`;
  if (points.length === 2) return `M${n(first.x)},${n(first.y)}L${n(points[1]!.x)},${n(points[1]!.y)}`;
  const last = points.length - 1;
  const width = (i: number) => points[i + 1]!.x - points[i]!.x;
  const slope = (i: number) => (width(i) === 0 ? 0 : (points[i + 1]!.y - points[i]!.y) / width(i));
  const tangents = points.map((_, i) => {
    if (i === 0 || i === last) return 0;
    const [h0, h1, s0, s1] = [width(i - 1), width(i), slope(i - 1), slope(i)];
    const blend = (s0 * h1 + s1 * h0) / (h0 + h1);
    return ((Math.sign(s0) || 1) + (Math.sign(s1) || 1)) * Math.min(Math.abs(s0), Math.abs(s1), 0.5 * Math.abs(blend)) || 0;
  });
  // The ends take the tangent that makes the end piece a parabola through its neighbour's tangent.
  tangents[0] = (3 * slope(0) - tangents[1]!) / 2;
  tangents[last] = (3 * slope(last - 1) - tangents[last - 1]!) / 2;
  let path = `M${n(first.x)},${n(first.y)}`;
  for (let i = 0; i < last; i += 1) {
    const [a, b, third] = [points[i]!, points[i + 1]!, width(i) / 3];
    path += `C${n(a.x + third)},${n(a.y + third * tangents[i]!)},${n(b.x - third)},${n(b.y - third * tangents[i + 1]!)},${n(b.x)},${n(b.y)}`;
  }
  return path;
}

/**
 * Where a box of `size` goes beside the pointer at `at` on one axis: `offset` past it, or before it when
 * it would leave the area [start, start + extent], never before `start`.
 */
export function besidePointer(at: number, size: number, start: number, extent: number, offset = 10): number {
  const after = at + offset;
  return after + size > start + extent ? Math.max(at - size - offset, start) : Math.max(after, start);
}

/** The index of the x nearest to `x` in an increasing list, or -1 for an empty one. */
export function nearestIndex(xs: readonly number[], x: number): number {
  let best = -1;
  let distance = Infinity;
  xs.forEach((candidate, i) => {
    const d = Math.abs(candidate - x);
    if (d < distance) [best, distance] = [i, d];
  });
  return best;
}
