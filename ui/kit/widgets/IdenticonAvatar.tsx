import { useMemo } from "react";
import { identiconCells, identiconPalette } from "./identicon";

/** The generated avatar: decorative, drawn in the theme's colours, with no background of its own. */
export function IdenticonAvatar({ seed, size = 34, className }: { seed: string; size?: number; className?: string }) {
  const cells = useMemo(() => identiconCells(seed), [seed]);
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 5 5"
      shapeRendering="crispEdges"
      aria-hidden="true"
      focusable="false"
      className={className}
    >
      {cells.flatMap((row, y) =>
        row.map((colour, x) =>
          colour === null ? null : <rect key={`${x}-${y}`} x={x} y={y} width={1} height={1} fill={identiconPalette[colour]} />,
        ),
      )}
    </svg>
  );
}
