import { useTranslate } from "../shell/i18n";

export function TraceLink({ onClick }: { onClick: () => void }) {
  const t = useTranslate();
  return (
    <button
      type="button"
      onClick={onClick}
      className="whitespace-nowrap border-0 bg-transparent p-0 text-[12px] text-accent shadow-none hover:bg-transparent hover:underline"
    >
      {t("components2.traceLink.viewTrace")}
    </button>
  );
}

/** Stands where the trace link would be when no decision trace was recorded. */
export function NoTraceLabel() {
  const t = useTranslate();
  return (
    <span title={t("components2.traceLink.noTraceTooltip")} className="whitespace-nowrap text-[12px] text-muted">
      {t("components2.traceLink.noTrace")}
    </span>
  );
}
