import { venueLabel } from "../format";
import { mergeClasses } from "../cn";
import { useTranslate } from "../i18n";

/** PAPER in the accent style, any other venue as a live chip in the danger style. */
export function VenueChip({ venue }: { venue: string }) {
  const t = useTranslate();
  const paper = venue === "paper";
  return (
    <span
      data-venue={venue}
      className={mergeClasses(
        "inline-flex items-center whitespace-nowrap rounded-full border px-1.5 py-px text-[9px] font-bold uppercase leading-[1.4] tracking-[0.5px]",
        paper
          ? "border-transparent bg-accent-weak text-accent"
          : "border-[color-mix(in_srgb,var(--danger)_55%,transparent)] bg-danger-weak text-danger",
      )}
    >
      {paper ? t("components2.venueChip.paper") : t("components2.venueChip.live", { venue: venueLabel(venue) })}
    </span>
  );
}
