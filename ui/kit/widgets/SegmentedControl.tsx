import type { ReactNode } from "react";
import { mergeClasses } from "../cn";

export type SegmentedTab = {
  id: string;
  label: ReactNode;
  hint?: string;
  count?: number;
  countUnknown?: boolean;
  tone?: "warn";
};

export function SegmentedControl({
  tabs,
  value,
  onChange,
}: {
  tabs: readonly SegmentedTab[];
  value: string;
  onChange: (id: string) => void;
}) {
  return (
    <div className="inline-flex w-fit gap-0.5 rounded-[10px] border border-line bg-surface-2 p-0.5">
      {tabs.map((tab) => {
        const active = tab.id === value;
        return (
          <button
            key={tab.id}
            type="button"
            title={tab.hint}
            aria-pressed={active}
            onClick={() => onChange(tab.id)}
            className={mergeClasses(
              "inline-flex items-center gap-1.5 rounded-[8px] border-0 px-3 py-1 shadow-none",
              active ? "bg-accent font-semibold text-on-accent hover:bg-accent" : "bg-transparent text-text-2 hover:bg-transparent hover:text-text",
            )}
          >
            <span>{tab.label}</span>
            {tab.countUnknown ? (
              <span className={mergeClasses("font-mono font-semibold", active ? "text-on-accent" : "text-warn")}>—</span>
            ) : tab.count !== undefined ? (
              <span
                className={mergeClasses(
                  "font-mono tabular-nums",
                  active ? "opacity-70" : tab.tone === "warn" && tab.count > 0 ? "font-semibold text-warn" : "text-muted",
                )}
              >
                {tab.count}
              </span>
            ) : null}
          </button>
        );
      })}
    </div>
  );
}
