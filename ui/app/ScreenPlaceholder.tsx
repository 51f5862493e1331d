// What a screen shows until its own build lands: a plain note, never a stand-in of the real screen.

import { useTranslate } from "../kit/i18n";
import { EmptyState } from "../kit/widgets";

export function ScreenPlaceholder({ screen, detail }: { screen: string; detail?: string }) {
  const t = useTranslate();
  return (
    <div data-placeholder={screen} data-detail={detail}>
      <EmptyState>{t("shell.placeholder.notBuilt")}</EmptyState>
    </div>
  );
}
