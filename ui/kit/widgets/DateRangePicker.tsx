import { mergeClasses } from "../cn";
import { useTranslate } from "../i18n";
import { clampDateRange, maxRangeDays, today, type DayRange } from "./dayRange";

export function DateRangePicker({ value, onChange }: { value: DayRange | null; onChange: (range: DayRange | null) => void }) {
  const t = useTranslate();
  const latest = today();
  const set = value !== null;

  function change(end: "from" | "to", day: string) {
    // Emptying either end clears the whole filter.
    onChange(day ? clampDateRange(end, day, value) : null);
  }

  const input =
    "rounded-none border-0 bg-transparent p-0 font-mono text-[12px] text-inherit outline-none [color-scheme:inherit] focus:shadow-none";
  return (
    <div
      title={t("components2.dateRange.hint", { n: maxRangeDays })}
      className={mergeClasses(
        "inline-flex w-fit items-center gap-1.5 rounded-full border px-3 py-1 focus-within:border-accent",
        set ? "border-accent bg-accent-weak text-accent" : "border-line bg-surface text-text-2",
      )}
    >
      <input
        type="date"
        aria-label={t("components2.dateRange.from")}
        value={value?.from ?? ""}
        max={latest}
        onChange={(e) => change("from", e.target.value)}
        className={input}
      />
      <span aria-hidden="true">–</span>
      <input
        type="date"
        aria-label={t("components2.dateRange.to")}
        value={value?.to ?? ""}
        max={latest}
        onChange={(e) => change("to", e.target.value)}
        className={input}
      />
      {set ? (
        <button
          type="button"
          aria-label={t("components2.dateRange.clear")}
          onClick={() => onChange(null)}
          className="border-0 bg-transparent p-0 px-1 leading-none text-inherit shadow-none hover:bg-transparent hover:shadow-none"
        >
          ×
        </button>
      ) : null}
    </div>
  );
}
