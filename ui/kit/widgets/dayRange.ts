// Day ranges of the date filter: days are local-calendar "YYYY-MM-DD" texts, and spans are counted
// between local midnights so that a daylight-saving day still counts as one day.

export type Day = string;
export type DayRange = { from: Day; to: Day };

export const maxRangeDays = 31;
const dayMs = 86_400_000;

function parts(day: Day): [number, number, number] {
  const [y, m, d] = day.split("-").map((p) => Number.parseInt(p, 10));
  return [Number.isFinite(y) ? y! : 1970, Number.isFinite(m) ? m! : 1, Number.isFinite(d) ? d! : 1];
}

function localMidnight(year: number, month: number, day: number): Date {
  // setFullYear keeps years below 100 as written (the Date constructor would add 1900).
  const date = new Date(2000, 0, 1, 0, 0, 0, 0);
  date.setFullYear(year, month - 1, day);
  return date;
}

function dayText(date: Date): Day {
  const y = String(date.getFullYear()).padStart(4, "0");
  const m = String(date.getMonth() + 1).padStart(2, "0");
  const d = String(date.getDate()).padStart(2, "0");
  return `${y}-${m}-${d}`;
}

export function dayStartMs(day: Day): number {
  const [y, m, d] = parts(day);
  return localMidnight(y, m, d).getTime();
}

export function dayEndMs(day: Day): number {
  const [y, m, d] = parts(day);
  return localMidnight(y, m, d + 1).getTime() - 1;
}

/** The day n calendar days after (or before, for negative n) the given one. */
export function addDays(day: Day, n: number): Day {
  const [y, m, d] = parts(day);
  return dayText(localMidnight(y, m, d + n));
}

/** Today in the local calendar. */
export function today(now: Date = new Date()): Day {
  return dayText(now);
}

function spanDays(from: Day, to: Day): number {
  return Math.round((dayStartMs(to) - dayStartMs(from)) / dayMs);
}

/** The range after one end was set to `day`, kept at most `maxRangeDays` long. */
export function clampDateRange(end: "from" | "to", day: Day, current: DayRange | null | undefined): DayRange {
  const pulled = end === "from" ? { from: day, to: addDays(day, maxRangeDays) } : { from: addDays(day, -maxRangeDays), to: day };
  if (!current) return pulled;
  const formed = end === "from" ? { from: day, to: current.to } : { from: current.from, to: day };
  const span = spanDays(formed.from, formed.to);
  if (span < 0) return { from: day, to: day };
  if (span <= maxRangeDays) return formed;
  return pulled;
}
