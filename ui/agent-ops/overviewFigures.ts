// The Overview tab's figures, all derived from one polled answer.

import type { OrderReceipt, Position } from "../runtime-client/types";
import { unlimitedCount } from "../kit/format";
import { pnlTileFigures } from "./dashboardData";
import { sumUsd } from "./money";

export type OverviewFigures = {
  positionValueUsd: number;
  positionCount: number;
  shares: number;
  unrealizedUsd: number;
  openRoi?: number;
  ordersToday: number;
  /** null when the agent has no daily limit. */
  dailyLimit: number | null;
};

export function startOfToday(now: number = Date.now()): number {
  const day = new Date(now);
  day.setHours(0, 0, 0, 0);
  return day.getTime();
}

export function overviewFigures(
  positions: readonly Position[],
  orders: readonly OrderReceipt[],
  maxDailyOrders: number,
  now: number = Date.now(),
): OverviewFigures {
  const pnl = pnlTileFigures(positions);
  const midnight = startOfToday(now);
  return {
    positionValueUsd: sumUsd(positions.map((p) => p.currentValueUsd)),
    positionCount: positions.length,
    shares: positions.reduce((sum, p) => sum + p.sharesHeld, 0),
    unrealizedUsd: pnl.unrealizedUsd,
    ...(pnl.roi === undefined ? {} : { openRoi: pnl.roi }),
    ordersToday: orders.filter((o) => o.state === "submitted" && o.at >= midnight).length,
    dailyLimit: maxDailyOrders >= unlimitedCount ? null : maxDailyOrders,
  };
}
