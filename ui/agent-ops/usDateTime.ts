// "Dec 16, 5:50 AM": a short date and time in US English, as the venue-log views print entry times.
const format = new Intl.DateTimeFormat("en-US", { month: "short", day: "numeric", hour: "numeric", minute: "2-digit" });

export function formatShortDateTime(at: number): string {
  return format.format(new Date(at)).replace(/\u202f|\u00a0/g, " ");
}
