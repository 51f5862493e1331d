import { useTranslate } from "../kit/i18n";

/** The paging button under a venue log that is read from the newest entry back. */
export function LoadOlderButton({ onClick }: { onClick: () => void }) {
  const t = useTranslate();
  return (
    <button type="button" className="self-center text-[13px]" onClick={onClick}>
      {t("agentRun.activity.loadMoreVenue")}
    </button>
  );
}
