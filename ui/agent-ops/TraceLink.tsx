import { useTranslate } from "../kit/i18n";
import { TextButton } from "./TextButton";

export function TraceLink({ onClick }: { onClick: () => void }) {
  const t = useTranslate();
  return (
    <TextButton onClick={onClick} className="self-auto">
      {t("components2.traceLink.viewTrace")}
    </TextButton>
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
