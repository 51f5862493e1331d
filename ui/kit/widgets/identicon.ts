// The avatar pattern: a 5 by 5 grid drawn from a seed, 3 columns drawn and 2 mirrored.

import { fnv1a32 } from "./hash";

export const identiconPalette = [
  "var(--accent)",
  "var(--accent-hover)",
  "var(--ok)",
  "var(--warn)",
  "var(--danger)",
] as const;

/** A 32-bit xorshift stream; each draw is a number from 0 up to but not including 1. */
function xorshift32(state: number): () => number {
  let s = state >>> 0;
  return () => {
    s ^= s << 13;
    s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5;
    s >>>= 0;
    return s / 2 ** 32;
  };
}

/** Palette index per cell (rows top to bottom, columns left to right), or null for an empty cell. */
export function identiconCells(seed: string): (number | null)[][] {
  const hash = fnv1a32(seed);
  const draw = xorshift32(hash === 0 ? 2654435769 : hash);
  const rows: (number | null)[][] = [];
  for (let row = 0; row < 5; row++) {
    const cells: (number | null)[] = [null, null, null, null, null];
    for (let col = 0; col < 3; col++) {
      const a = draw();
      const b = draw();
      if (a <= 0.33) continue;
      const colour = Math.floor(5 * b);
      cells[col] = colour;
      if (col < 2) cells[4 - col] = colour;
    }
    rows.push(cells);
  }
  return rows;
}
