// The procedural trace of the heartbeat line: two seeded beats (P wave, QRS spike, T wave) over a tile of
// 132 units that repeats seamlessly.

export const heartbeatView = { width: 100, height: 28, baseline: 14 } as const;
export const heartbeatTileWidth = 132;
export const heartbeatPeriodMs = 6500;
const beatWidth = 66;
const minY = 2;
const maxY = 26;

/** Mulberry32, the small seeded generator; each draw is in [0, 1). */
export function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 1831565813) | 0;
    let t = Math.imul(a ^ (a >>> 15), 1 | a);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

type Knot = { t: number; offset: number };

/** One beat's knots, with its six parameters drawn in order from the generator. */
export function beatShape(draw: () => number): Knot[] {
  const R = 7.2 + 4.8 * draw();
  const S = 2.6 + 2.4 * draw();
  const Q = 0.75 + 0.75 * draw();
  const P = 0.85 + 0.95 * draw();
  const T = 2 + 2.6 * draw();
  const J = 0.45 * draw();
  const knots: [number, number][] = [
    [0, 0], [0.062, 0], [0.108, -0.48 * P], [0.142, -P], [0.172, -0.22 * P], [0.198, 0], [0.258, 0],
    [0.292, Q], [0.318, -0.94 * R], [0.336, -R], [0.352, 0.78 * S], [0.372, S], [0.392, J], [0.418, 0],
    [0.478, 0], [0.548, -0.12 * T], [0.612, -T], [0.695, -0.18 * T], [0.755, 0], [0.865, 0], [1, 0],
  ];
  return knots.map(([t, offset]) => ({ t, offset }));
}

function tenth(v: number): number {
  return Math.round(v * 10) / 10;
}

/** The polyline's points for a seed, as "x,y" pairs separated by blanks. */
export function heartbeatPoints(seed: number): string {
  const draw = mulberry32((seed ^ 2654435769) >>> 0);
  const points: [number, number][] = [[0, heartbeatView.baseline]];
  for (let beat = 0; beat < 2; beat++) {
    const start = beat * beatWidth;
    const knots = beatShape(draw);
    for (let k = 1; k < knots.length; k++) {
      const p = knots[k - 1]!;
      const q = knots[k]!;
      const d = q.t - p.t;
      const qrs = p.t >= 0.25 && q.t <= 0.42;
      const wave = (p.t >= 0.05 && q.t <= 0.21) || (p.t >= 0.52 && q.t <= 0.78);
      const perUnit = qrs ? 90 : wave ? 36 : 22;
      const steps = Math.max(2, Math.round(perUnit * d));
      for (let j = 1; j <= steps; j++) {
        const linear = j / steps;
        const u = wave && !qrs ? linear * linear * (3 - 2 * linear) : linear;
        const t = p.t + d * u;
        const offset = p.offset + (q.offset - p.offset) * u;
        const x = start + beatWidth * t;
        const y = Math.min(maxY, Math.max(minY, heartbeatView.baseline + offset));
        points.push([tenth(x), tenth(y)]);
      }
    }
  }
  points.push([heartbeatTileWidth, heartbeatView.baseline]);
  return points.map(([x, y]) => `${x},${y}`).join(" ");
}
