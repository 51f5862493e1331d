import { useEffect, useMemo, useRef } from "react";
import { heartbeatPeriodMs, heartbeatPoints, heartbeatTileWidth, heartbeatView } from "./heartbeat";
import { usePrefersReducedMotion } from "./usePrefersReducedMotion";

export type HeartbeatLineProps = { active: boolean; seed: number; ariaLabel?: string; className?: string };

/** A heart-monitor trace that scrolls while an agent runs and lies flat otherwise. */
export function HeartbeatLine({ active, seed, ariaLabel, className }: HeartbeatLineProps) {
  const points = useMemo(() => heartbeatPoints(seed), [seed]);
  const reducedMotion = usePrefersReducedMotion();
  const group = useRef<SVGGElement>(null);
  // Drawn without compositing (the host marks the page so), every frame would be a repaint: the trace
  // then stays still, as under reduced motion.
  const plainDrawing = typeof document !== "undefined" && document.documentElement.dataset.drawing === "plain";
  const animate = active && !reducedMotion && !plainDrawing;

  useEffect(() => {
    const g = group.current;
    if (!g) return;
    if (!animate || typeof requestAnimationFrame !== "function") {
      g.setAttribute("transform", "translate(0 0)");
      return;
    }
    let frame = 0;
    const step = () => {
      const phase = (performance.now() / heartbeatPeriodMs) % 1;
      // Only the transform changes per frame; React does not render again.
      g.setAttribute("transform", `translate(${-phase * heartbeatTileWidth} 0)`);
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [animate]);

  const { width, height, baseline } = heartbeatView;
  return (
    <svg
      viewBox={`0 0 ${width} ${height}`}
      width={58}
      height={15}
      preserveAspectRatio="none"
      overflow="hidden"
      className={className}
      {...(ariaLabel ? { role: "img", "aria-label": ariaLabel } : { "aria-hidden": true })}
    >
      {active ? (
        <g ref={group} transform="translate(0 0)">
          {[0, heartbeatTileWidth].map((dx) => (
            <polyline
              key={dx}
              points={points}
              transform={`translate(${dx} 0)`}
              fill="none"
              stroke="currentColor"
              strokeWidth={1.25}
              strokeLinejoin="round"
              strokeLinecap="round"
              vectorEffect="non-scaling-stroke"
            />
          ))}
        </g>
      ) : (
        <line
          x1={0}
          y1={baseline}
          x2={width}
          y2={baseline}
          stroke="currentColor"
          strokeOpacity={0.5}
          strokeWidth={1.1}
          strokeLinecap="round"
          vectorEffect="non-scaling-stroke"
        />
      )}
    </svg>
  );
}
