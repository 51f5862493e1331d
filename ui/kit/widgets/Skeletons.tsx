import { mergeClasses } from "../cn";
import { useTranslate } from "../i18n";

/** One pulsing placeholder bar; the style sheet stops the pulse under reduced motion. */
export function SkeletonBar({ className }: { className?: string }) {
  return <span aria-hidden="true" className={mergeClasses("skeleton-bar inline-block h-3 rounded-[8px] bg-line-strong", className)} />;
}

export function ListSkeleton({ rows = 2 }: { rows?: number }) {
  const t = useTranslate();
  return (
    <div role="list" aria-busy="true" aria-label={t("components.loadingState.ariaLabel")} className="flex flex-col gap-2">
      {Array.from({ length: rows }, (_, i) => (
        <div key={i} role="listitem" className="flex flex-col gap-2 rounded-[10px] border border-line bg-surface p-3">
          <SkeletonBar className="w-[42%]" />
          <div className="flex gap-2">
            <SkeletonBar className="w-16" />
            <SkeletonBar className="w-12" />
            <SkeletonBar className="w-20" />
          </div>
        </div>
      ))}
    </div>
  );
}

export function SectionSkeleton({ sections = 2 }: { sections?: number }) {
  const t = useTranslate();
  return (
    <div aria-busy="true" aria-label={t("components.loadingState.ariaLabel")} role="group" className="flex flex-col gap-4">
      {Array.from({ length: sections }, (_, i) => (
        <div key={i} data-testid="section-skeleton" className="flex flex-col gap-2">
          <SkeletonBar className="w-[84px]" />
          <div className="flex flex-col gap-2 rounded-[12px] border border-line bg-surface p-4">
            <SkeletonBar className="w-[38%]" />
            <SkeletonBar className="w-24" />
            <SkeletonBar className="w-16" />
          </div>
        </div>
      ))}
    </div>
  );
}
