// The frame of the account views' list dialogs: a title, an optional line under it, a body that scrolls
// within 80% of the window's height, and a Close button.

import type { ReactNode } from "react";
import { Dialog, DialogContent, DialogOverlay, DialogPortal, DialogTitle, dialogFrame } from "../kit/dialogs";
import { mergeClasses } from "../kit/cn";
import { useTranslate } from "../kit/i18n";

export type PanelDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  subtitle?: ReactNode;
  /** The panel's widest, as a class: "max-w-[420px]" or "max-w-[720px]". */
  width: string;
  children: ReactNode;
};

export function PanelDialog({ open, onOpenChange, title, subtitle, width, children }: PanelDialogProps) {
  const t = useTranslate();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogPortal>
        <DialogOverlay className={dialogFrame.overlay} />
        <DialogContent className={mergeClasses(dialogFrame.content, width)} aria-describedby={undefined}>
          <div className={mergeClasses(dialogFrame.panel, "flex max-h-[calc(80vh_/_var(--ui-zoom,_1))] flex-col")}>
            <DialogTitle className="mb-1 text-[16px] font-semibold text-text">{title}</DialogTitle>
            {subtitle ? <p className="mb-3 text-[12.5px] text-text-2">{subtitle}</p> : <div className="mb-2" />}
            <div className="min-h-0 flex-1 overflow-y-auto">{children}</div>
            <div className="mt-4 flex justify-end">
              <button type="button" onClick={() => onOpenChange(false)} className="rounded-md border border-line px-3 py-1.5 text-[13px] text-text hover:bg-surface-2">
                {t("common.close")}
              </button>
            </div>
          </div>
        </DialogContent>
      </DialogPortal>
    </Dialog>
  );
}
