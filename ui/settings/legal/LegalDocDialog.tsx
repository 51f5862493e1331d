import { mergeClasses } from "../../kit/cn";
import { Dialog, DialogContent, DialogOverlay, DialogPortal, DialogTitle, dialogFrame } from "../../kit/dialogs";
import { useLocale, useTranslate } from "../../kit/i18n";
import { legalDocVersion, type LegalDocId } from "./consents";
import { legalDocFor } from "./legalDocs";

export function LegalDocDialog({ doc, onClose }: { doc: LegalDocId | null; onClose: () => void }) {
  const t = useTranslate();
  const locale = useLocale();
  if (doc === null) return null;
  const shown = legalDocFor(doc, locale);
  return (
    <Dialog
      open
      onOpenChange={(next) => {
        if (!next) onClose();
      }}
    >
      <DialogPortal>
        <DialogOverlay className={dialogFrame.overlay} />
        <DialogContent aria-describedby={undefined} className={dialogFrame.documentContent}>
          <div className={mergeClasses(dialogFrame.panel, "flex flex-col overflow-hidden")}>
            <DialogTitle className="text-[17px] font-semibold leading-tight text-text">{shown.title}</DialogTitle>
            <div className="mt-1 text-[12px] text-muted">{t("legal.dialog.version", { version: legalDocVersion })}</div>
            <div className="mt-3 min-h-0 flex-1 overflow-y-auto pr-1 text-[13px] leading-[1.6] text-text-2">
              {shown.blocks.map((block, i) =>
                block.kind === "heading" ? (
                  <h3 key={i} className="mb-1 mt-3 text-[14px] font-semibold text-text">
                    {block.text}
                  </h3>
                ) : block.kind === "para" ? (
                  <p key={i} className="my-1.5">
                    {block.text}
                  </p>
                ) : (
                  <ul key={i} className="my-1.5 list-disc pl-5">
                    {block.items.map((item, j) => (
                      <li key={j}>{item}</li>
                    ))}
                  </ul>
                ),
              )}
            </div>
            <div className="mt-3 flex justify-end">
              <button type="button" onClick={onClose} className="rounded-[8px] px-[14px] py-[7px] text-[14px]">
                {t("legal.dialog.close")}
              </button>
            </div>
          </div>
        </DialogContent>
      </DialogPortal>
    </Dialog>
  );
}
