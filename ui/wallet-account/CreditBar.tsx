// The thin used-credit bar the card and the dock share.

import { useTranslate } from "../kit/i18n";

export function CreditBar({ percent, fillClass, className = "" }: { percent: number; fillClass: string; className?: string }) {
  const t = useTranslate();
  return (
    <div
      role="progressbar"
      aria-label={t("components2.creditUsageDock.creditUsedAriaLabel")}
      aria-valuenow={percent}
      aria-valuemin={0}
      aria-valuemax={100}
      className={`w-full overflow-hidden rounded-full bg-surface-2 ${className}`}
    >
      <div data-fill className={`h-full rounded-full ${fillClass}`} style={{ width: `${percent}%` }} />
    </div>
  );
}
