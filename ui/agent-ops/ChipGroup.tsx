import { mergeClasses } from "../kit/cn";
import { bareButton } from "../kit";

/** A wrapping row of small pill buttons; the chosen one in the accent style. */
export function ChipGroup({
  options,
  value,
  onChange,
}: {
  options: readonly { id: string; label: string }[];
  value: string;
  onChange: (id: string) => void;
}) {
  return (
    <div className="flex flex-wrap gap-1">
      {options.map((option) => (
        <button
          key={option.id}
          type="button"
          aria-pressed={option.id === value}
          onClick={() => onChange(option.id)}
          className={mergeClasses(
            bareButton,
            "rounded-full border px-2.5 py-0.5 text-[12px]",
            option.id === value ? "border-accent bg-accent-weak text-accent" : "border-line text-text-2",
          )}
        >
          {option.label}
        </button>
      ))}
    </div>
  );
}
