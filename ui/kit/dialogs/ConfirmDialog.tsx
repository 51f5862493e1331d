import type { ReactNode } from "react";
import { mergeClasses } from "../cn";
import { useTranslate } from "../i18n";
import { Dialog, DialogContent, DialogOverlay, DialogPortal, DialogTitle, dialogFrame } from "./Dialog";

export type ConfirmDialogProps = {
  open: boolean;
  title: ReactNode;
  children?: ReactNode;
  confirmLabel: ReactNode;
  confirmDisabled?: boolean;
  danger?: boolean;
  busy?: boolean;
  error?: string;
  /** The action is over and the confirm button only closes: Cancel would be a second way out. */
  done?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
};

const buttonBase = "rounded-[8px] px-[14px] py-[7px] text-[14px] disabled:cursor-default disabled:opacity-55";

/** The one confirmation window; while its action runs it cannot be dismissed. The caller owns all state. */
export function ConfirmDialog({
  open,
  title,
  children,
  confirmLabel,
  confirmDisabled,
  danger,
  busy,
  error,
  done,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const t = useTranslate();
  const requestClose = () => {
    if (!busy) onCancel();
  };
  return (
    <Dialog
      open={open}
      onOpenChange={(next) => {
        if (!next) requestClose();
      }}
    >
      <DialogPortal>
        <DialogOverlay className={dialogFrame.overlay} />
        <DialogContent
          aria-describedby={undefined}
          className={dialogFrame.content}
          onEscapeKeyDown={(e) => {
            if (busy) e.preventDefault();
          }}
          onPointerDownOutside={(e) => {
            if (busy) e.preventDefault();
          }}
          onInteractOutside={(e) => {
            if (busy) e.preventDefault();
          }}
        >
          <div className={dialogFrame.panel}>
            {/* A title or body quoting a name breaks inside long words; a title of more than three lines is cut. */}
            <DialogTitle className="line-clamp-3 text-[16px] font-semibold leading-tight text-text [overflow-wrap:anywhere]">{title}</DialogTitle>
            <div className="mt-2 text-[14px] leading-[1.55] text-text-2 [overflow-wrap:anywhere]">{children}</div>
            {error ? (
              <p role="alert" className="mb-0 mt-2 text-danger">
                {/* An error of several parts reads one part per line. */}
                {error.split("\n").map((line, i) => (
                  <span key={i} className="block">
                    {line}
                  </span>
                ))}
              </p>
            ) : null}
            <div className="mt-[13px] flex justify-end gap-2">
              {done ? null : (
                <button
                  type="button"
                  disabled={busy}
                  onClick={requestClose}
                  className={mergeClasses(buttonBase, "shrink-0 border-line-strong bg-surface-2 hover:border-accent hover:bg-raised")}
                >
                  {t("common.cancel")}
                </button>
              )}
              <button
                type="button"
                disabled={busy || confirmDisabled}
                onClick={onConfirm}
                className={mergeClasses(
                  buttonBase,
                  // A label quoting a long name wraps inside the button and never squeezes Cancel away.
                  "min-w-0 font-semibold [overflow-wrap:anywhere]",
                  danger
                    ? "danger hover:shadow-[0_0_18px_-4px_var(--danger)] hover:brightness-110"
                    : "primary hover:shadow-glow",
                )}
              >
                {busy ? t("components.confirmDialog.busy") : confirmLabel}
              </button>
            </div>
          </div>
        </DialogContent>
      </DialogPortal>
    </Dialog>
  );
}
