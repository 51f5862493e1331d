import { useTranslate } from "../i18n";

export function Pager({ page, pageCount, onPage }: { page: number; pageCount: number; onPage: (page: number) => void }) {
  const t = useTranslate();
  if (pageCount <= 1) return null;
  return (
    <div className="flex items-center justify-end gap-2 text-[13px]">
      <button type="button" disabled={page <= 0} onClick={() => onPage(page - 1)} className="disabled:opacity-55">
        {t("components.pager.prev")}
      </button>
      <span className="font-mono text-muted">
        {page + 1} / {pageCount}
      </span>
      <button type="button" disabled={page >= pageCount - 1} onClick={() => onPage(page + 1)} className="disabled:opacity-55">
        {t("components.pager.next")}
      </button>
    </div>
  );
}
