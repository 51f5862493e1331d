// Fills the window until the first wallet check answers.

import { motion, useReducedMotion } from "framer-motion";
import { useTranslate } from "../i18n";
import heroUrl from "../assets/onboarding-hero.svg";
import logoUrl from "../assets/logo.svg";

/** One loop of the welcome block, in seconds. */
export const splashCycleSeconds = 8.2;

const at = (seconds: number) => seconds / splashCycleSeconds;
const entering = [0.22, 1, 0.36, 1] as const;

export function SplashScreen() {
  const t = useTranslate();
  const reduced = useReducedMotion() === true;
  return (
    <div role="status" className="fixed inset-0 overflow-hidden">
      <img src={heroUrl} alt="" aria-hidden="true" className="pointer-events-none absolute inset-0 h-full w-full object-cover object-center" />
      <div className="relative flex h-full items-center justify-center">
        <motion.div
          className="flex flex-col items-center"
          initial={{ opacity: 0, y: reduced ? 0 : 64 }}
          animate={{ opacity: [0, 1, 1, 0], y: reduced ? 0 : [64, 0, 0, -64] }}
          transition={{
            duration: splashCycleSeconds,
            repeat: Infinity,
            opacity: { duration: splashCycleSeconds, repeat: Infinity, times: [0, at(1.6), at(6.6), 1], ease: [entering, "linear", "linear"] },
            y: { duration: splashCycleSeconds, repeat: Infinity, times: [0, at(1.6), at(6.1), 1], ease: [entering, "linear", "easeIn"] },
          }}
        >
          <p className="text-[32px] font-semibold leading-[32px] text-white">{t("components.splash.welcomeTo")}</p>
          <img src={logoUrl} alt="Tavrelin" className="mt-[16px] h-[52px] w-auto" />
        </motion.div>
      </div>
      <span className="sr-only">{t("common.loading")}</span>
    </div>
  );
}
