// The wallet and account pieces the shell shows, with the props the shell hands them: the onboarding, and
// a placeholder of the profile dialog, replaced by the real one when it lands.

import * as DialogPrimitive from "@radix-ui/react-dialog";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { Dialog, DialogOverlay, DialogPortal, dialogFrame } from "../shell/dialogs";
import { useTranslate } from "../shell/i18n";
import type { RouteId } from "../shell/navigation";
import { ScreenPlaceholder } from "../shell/ScreenPlaceholder";

export type OnboardingProps = { client: SidecarClient; onDone: () => void };
export { Onboarding } from "./onboarding/Onboarding";
export type ProfileDialogProps = {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  client: SidecarClient;
  address?: string;
  creditUusd: number | null;
  onNavigate: (route: RouteId) => void;
};

function PlaceholderDialog({
  open,
  onClose,
  title,
  body,
  closeLabel,
  screen,
}: {
  open: boolean;
  onClose: () => void;
  title: string;
  body?: string;
  closeLabel: string;
  screen: string;
}) {
  return (
    <Dialog open={open} onOpenChange={(next) => (next ? undefined : onClose())}>
      <DialogPortal>
        <DialogOverlay className={dialogFrame.overlay} />
        <DialogPrimitive.Content className={dialogFrame.content} aria-describedby={undefined}>
          <div className={dialogFrame.panel}>
            <DialogPrimitive.Title className="mb-2 text-[16px] font-semibold text-text">{title}</DialogPrimitive.Title>
            {body ? <p className="mb-3 text-[13px] text-text-2">{body}</p> : null}
            <ScreenPlaceholder screen={screen} />
            <div className="mt-4 flex justify-end">
              <button type="button" onClick={onClose} className="rounded-md border border-line px-3 py-1.5 text-[13px] text-text hover:bg-surface-2">
                {closeLabel}
              </button>
            </div>
          </div>
        </DialogPrimitive.Content>
      </DialogPortal>
    </Dialog>
  );
}

export function ProfileDialog({ open, onOpenChange }: ProfileDialogProps) {
  const t = useTranslate();
  return (
    <PlaceholderDialog
      open={open}
      onClose={() => onOpenChange(false)}
      title={t("shell.placeholder.profile")}
      closeLabel={t("common.close")}
      screen="profile-dialog"
    />
  );
}
