// The QR code of an address: the address text exactly, level M, black modules on white, as an SVG image
// built from React elements (no markup strings). Nothing is encoded while the address is unknown.

import { useMemo, useState, type ReactNode } from "react";
import { encode } from "uqr";
import { Dialog, DialogContent, DialogOverlay, DialogPortal, DialogTitle, dialogFrame } from "../dialogs";
import { mergeClasses } from "../cn";
import { useTranslate } from "../i18n";
import { SkeletonBar } from "./Skeletons";

const unitsPerModule = 10;

/** The dark modules of the address's code as one SVG path, with the image's size in units. */
export function qrPath(address: string): { path: string; size: number } {
  const { data, size } = encode(address, { ecc: "M", border: 1 });
  let path = "";
  data.forEach((row, y) =>
    row.forEach((dark, x) => {
      if (dark) path += `M${x * unitsPerModule} ${y * unitsPerModule}h${unitsPerModule}v${unitsPerModule}h-${unitsPerModule}z`;
    }),
  );
  return { path, size: size * unitsPerModule };
}

export function QrImage({ address, label, className }: { address: string; label: string; className?: string }) {
  const { path, size } = useMemo(() => qrPath(address), [address]);
  return (
    <svg role="img" aria-label={label} viewBox={`0 0 ${size} ${size}`} className={className} shapeRendering="crispEdges">
      <rect width={size} height={size} fill="#fff" />
      <path d={path} fill="#000" />
    </svg>
  );
}

/** The enlarged code in a modal, with the address selectable as a whole. */
export function QrDialog({
  open,
  onOpenChange,
  title,
  address,
  hint,
  imageLabel,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: ReactNode;
  address: string;
  hint?: ReactNode;
  imageLabel: string;
}) {
  const t = useTranslate();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogPortal>
        <DialogOverlay className={dialogFrame.overlay} />
        <DialogContent aria-describedby={undefined} className={mergeClasses(dialogFrame.content, "max-w-[420px]")}>
          <div className={mergeClasses(dialogFrame.panel, "flex flex-col items-center gap-3 text-center")}>
            <DialogTitle className="text-[16px] font-semibold text-text">{title}</DialogTitle>
            <div className="w-full max-w-[320px] rounded-[8px] bg-white p-2">
              <QrImage address={address} label={imageLabel} className="block h-auto w-full" />
            </div>
            <p className="m-0 select-all break-all font-mono text-[13px] text-text">{address}</p>
            {hint ? <div className="text-[12px] text-muted">{hint}</div> : null}
            <button type="button" onClick={() => onOpenChange(false)}>
              {t("common.close")}
            </button>
          </div>
        </DialogContent>
      </DialogPortal>
    </Dialog>
  );
}

export function AddressQr({ venue, address, hint }: { venue: string; address: string | null; hint?: ReactNode }) {
  const t = useTranslate();
  const [open, setOpen] = useState(false);
  const title = venue ? <div className="text-[13px] font-semibold text-text">{venue}</div> : null;
  const hintBlock = hint ? <div className="text-center text-[12px] text-muted">{hint}</div> : null;
  if (address === null) {
    return (
      <div role="status" aria-busy="true" aria-label={t("components.loadingState.ariaLabel")} className="flex w-[180px] flex-col gap-2">
        {title}
        <SkeletonBar className="h-[180px] w-[180px]" />
        {hintBlock}
      </div>
    );
  }
  return (
    <div className="flex w-[180px] flex-col gap-2">
      {title}
      <button
        type="button"
        title={t("components2.addressQr.enlargeTitle")}
        aria-label={t("components2.addressQr.enlargeAriaLabel", { address })}
        onClick={() => setOpen(true)}
        className="block w-[180px] cursor-zoom-in rounded-[8px] border-0 bg-white p-1.5"
      >
        <QrImage address={address} label={t("components2.addressQr.qrAriaLabel", { address })} className="block h-auto w-full" />
      </button>
      {hintBlock}
      <QrDialog
        open={open}
        onOpenChange={setOpen}
        title={venue}
        address={address}
        hint={hint}
        imageLabel={t("components2.addressQr.qrAriaLabelEnlarged", { address })}
      />
    </div>
  );
}
