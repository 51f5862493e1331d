// The side column of the first-run card: three slides that take turns every five seconds. A click on a
// dot shows that slide and starts its five seconds afresh. They rest while the window is hidden.

import { useEffect, useState, type ComponentType } from "react";
import { mergeClasses } from "../../kit/cn";
import { usePageVisible } from "../../kit/usePageVisible";
import { useTranslate } from "../../kit/i18n";
import type { CatalogKey } from "../../locales/catalogKey";
import { AgentArt, LearnArt, TradingArt } from "./slideArt";

export const slideIntervalMs = 5_000;

type Slide = { id: "agent" | "trading" | "learn"; Art: ComponentType; title: CatalogKey; body: CatalogKey };

export const onboardingSlides: readonly Slide[] = [
  { id: "agent", Art: AgentArt, title: "account.onboarding.slide.agent.title", body: "account.onboarding.slide.agent.body" },
  { id: "trading", Art: TradingArt, title: "account.onboarding.slide.trading.title", body: "account.onboarding.slide.trading.body" },
  { id: "learn", Art: LearnArt, title: "account.onboarding.slide.learn.title", body: "account.onboarding.slide.learn.body" },
];

export function OnboardingSlides({ className }: { className?: string }) {
  const t = useTranslate();
  // `armed` counts the starts of the five seconds, so a click on the dot already shown restarts them too.
  const [{ shown, armed }, setState] = useState({ shown: 0, armed: 0 });
  const show = (index: number) => setState((state) => ({ shown: index, armed: state.armed + 1 }));

  const visible = usePageVisible();

  // The only timer of the flow: one at a time, armed afresh for every slide shown and on showing again.
  useEffect(() => {
    if (!visible) return;
    const timer = setTimeout(() => show((shown + 1) % onboardingSlides.length), slideIntervalMs);
    return () => clearTimeout(timer);
  }, [shown, armed, visible]);

  return (
    <aside className={mergeClasses("relative flex w-[240px] shrink-0 flex-col overflow-hidden bg-[#0b1d26] px-5 pb-5 pt-8 text-white", className)}>
      <div className="relative flex-1">
        {onboardingSlides.map((slide, index) => (
          <div
            key={slide.id}
            data-slide={slide.id}
            aria-hidden={index !== shown}
            className={mergeClasses(
              "absolute inset-0 flex flex-col items-center text-center transition-opacity duration-[550ms] motion-reduce:transition-none",
              index === shown ? "opacity-100" : "pointer-events-none opacity-0",
            )}
          >
            <div className="flex h-[170px] items-center justify-center">
              <slide.Art />
            </div>
            <h2 className="mb-1.5 mt-4 text-[15px] font-semibold leading-snug">{t(slide.title)}</h2>
            <p className="m-0 text-[12px] leading-relaxed text-white/70">{t(slide.body)}</p>
          </div>
        ))}
      </div>
      <div className="flex justify-center gap-2 pt-3">
        {onboardingSlides.map((slide, index) => (
          <button
            key={slide.id}
            type="button"
            aria-label={t("account.onboarding.slide.showAriaLabel", { title: t(slide.title) })}
            aria-current={index === shown ? "true" : undefined}
            data-slide-dot={slide.id}
            onClick={() => show(index)}
            className={mergeClasses(
              "h-2 rounded-full border-0 p-0 transition-all duration-300 motion-reduce:transition-none",
              index === shown ? "w-5 bg-[#4bd3db]" : "w-2 bg-white/30 hover:bg-white/50",
            )}
          />
        ))}
      </div>
    </aside>
  );
}
