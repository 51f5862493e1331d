// The floating credit button over the main layout: spent and left with a bar; a click opens the account
// panel, a drag moves it within its container and the place is kept for the next start.

import { useCallback, useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import { formatWholeCredits, lowBalanceUusd } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { CreditBar } from "./CreditBar";
import { clampDockOffset, creditUsedPercent, dockDragThresholdPx, readDockOffset, storeDockOffset, type DockOffset } from "./creditUsage";

export type CreditUsageDockProps = { spentUusd: number; balanceUusd: number; onOpen: () => void };

type Drag = { x: number; y: number; start: DockOffset; current: DockOffset; moved: boolean };

function barFill(balanceUusd: number): string {
  if (balanceUusd < 0) return "bg-danger";
  if (balanceUusd < lowBalanceUusd) return "bg-warn";
  return "bg-accent";
}

export function CreditUsageDock({ spentUusd, balanceUusd, onOpen }: CreditUsageDockProps) {
  const t = useTranslate();
  const ref = useRef<HTMLButtonElement>(null);
  const [offset, setOffset] = useState<DockOffset>(readDockOffset);
  const [pressed, setPressed] = useState(false);
  const drag = useRef<Drag | null>(null);
  const wasDragged = useRef(false);

  const clamp = useCallback((next: DockOffset): DockOffset => {
    const dock = ref.current;
    const parent = dock?.offsetParent;
    if (!dock || !(parent instanceof HTMLElement)) return next;
    return clampDockOffset(next, { width: parent.clientWidth, height: parent.clientHeight }, { width: dock.offsetWidth, height: dock.offsetHeight });
  }, []);

  // Re-clamped at mount and on every resize; the stored value stays as dragged. The first clamp waits for
  // the next frame, where the layout it reads is made anyway, instead of forcing one at mount.
  useEffect(() => {
    const reclamp = () => setOffset((current) => clamp(current));
    const frame = requestAnimationFrame(reclamp);
    window.addEventListener("resize", reclamp);
    return () => {
      cancelAnimationFrame(frame);
      window.removeEventListener("resize", reclamp);
    };
  }, [clamp]);

  useEffect(() => {
    const move = (event: PointerEvent) => {
      const active = drag.current;
      if (!active) return;
      const dx = event.clientX - active.x;
      const dy = event.clientY - active.y;
      if (!active.moved && Math.abs(dx) < dockDragThresholdPx && Math.abs(dy) < dockDragThresholdPx) return;
      active.moved = true;
      active.current = clamp({ dx: active.start.dx + dx, dy: active.start.dy + dy });
      setOffset(active.current);
    };
    const up = () => {
      const active = drag.current;
      if (!active) return;
      drag.current = null;
      setPressed(false);
      if (active.moved) {
        wasDragged.current = true;
        storeDockOffset(active.current);
      }
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
    window.addEventListener("pointercancel", up);
    return () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
      window.removeEventListener("pointercancel", up);
    };
  }, [clamp]);

  const down = (event: ReactPointerEvent<HTMLButtonElement>) => {
    if (event.button !== 0) return;
    wasDragged.current = false;
    drag.current = { x: event.clientX, y: event.clientY, start: offset, current: offset, moved: false };
    setPressed(true);
  };

  const click = () => {
    if (wasDragged.current) {
      wasDragged.current = false;
      return;
    }
    onOpen();
  };

  const moved = offset.dx !== 0 || offset.dy !== 0;
  return (
    <button
      ref={ref}
      type="button"
      data-credit-dock
      title={t("components2.creditUsageDock.openTitle")}
      onPointerDown={down}
      onClick={click}
      style={moved ? { transform: `translate(${offset.dx}px, ${offset.dy}px)` } : undefined}
      className={`absolute bottom-4 right-4 z-30 w-[190px] touch-none select-none rounded-[12px] border border-line bg-surface px-3 py-2 text-left shadow-soft ${
        pressed ? "cursor-grabbing" : "cursor-grab"
      }`}
    >
      <CreditBar percent={creditUsedPercent(spentUusd, balanceUusd)} fillClass={barFill(balanceUusd)} className="h-1" />
      <span className="mt-1.5 block text-[11.5px] text-text-2">
        <span className="font-mono text-text">{formatWholeCredits(spentUusd)}</span>
        {t("components2.creditUsageDock.usedMiddle")}
        <span className="font-mono text-text">{formatWholeCredits(balanceUusd)}</span>
        {t("components2.creditUsageDock.leftSuffix")}
      </span>
    </button>
  );
}
