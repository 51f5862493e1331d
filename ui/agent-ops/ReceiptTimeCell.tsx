import { formatDateTime, formatRelativeTime, formatShortDate, formatTime } from "../kit/format";
import { useLocale } from "../kit/i18n";

/** Date and time in US English over the relative time; the full date-time as tooltip. */
export function ReceiptTimeCell({ at }: { at: number }) {
  useLocale();
  return (
    <div title={formatDateTime(at)} className="flex flex-col items-end whitespace-nowrap text-right text-[12px]">
      <span>
        {formatShortDate(at)}, {formatTime(at)}
      </span>
      <span className="opacity-60">{formatRelativeTime(at)}</span>
    </div>
  );
}
