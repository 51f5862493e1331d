// Fills the window until the first wallet check answers.

import { useTranslate } from "../../kit/i18n";
import { BrandBackdrop, BrandMark } from "../../kit/brand/BrandArt";

export function SplashScreen() {
  const t = useTranslate();
  return (
    <div role="status" className="fixed inset-0 overflow-hidden">
      <BrandBackdrop className="pointer-events-none absolute inset-0 h-full w-full" />
      <div className="relative flex h-full items-center justify-center">
        {/* The welcome block loops (kit/index.css: splash-welcome). */}
        <div className="splash-welcome flex flex-col items-center">
          <p className="text-[32px] font-semibold leading-[32px] text-white">{t("components.splash.welcomeTo")}</p>
          <BrandMark className="mt-[16px] h-[52px] w-auto" />
        </div>
      </div>
      <span className="sr-only">{t("common.loading")}</span>
    </div>
  );
}
