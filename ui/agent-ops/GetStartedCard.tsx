// The three-step start card: wallet, account sign-in, topics. Only the first unfinished step offers
// its button; a finished step may follow it.

import type { RouteId } from "../kit/navigation";
import { mergeClasses } from "../kit/cn";
import { useTranslate } from "../kit/i18n";

type StepState = "done" | "next" | "later";

const steps = [
  { id: "wallet", title: "screens.commandDeck.stepWalletTitle", hint: "screens.commandDeck.stepWalletHint", cta: "wallet.none.createButton", route: "settings:wallet" },
  { id: "llm", title: "screens.commandDeck.stepSignInTitle", hint: "screens.commandDeck.stepSignInHint", cta: "screens.commandDeck.stepSignInCta", route: "settings:account" },
  { id: "topics", title: "screens.commandDeck.stepTopicsTitle", hint: "screens.commandDeck.stepTopicsHint", cta: "screens.commandDeck.stepTopicsCta", route: "topics" },
] as const;

export function stepStates(done: readonly boolean[]): StepState[] {
  const next = done.indexOf(false);
  return done.map((isDone, i) => (isDone ? "done" : i === next ? "next" : "later"));
}

export type GetStartedCardProps = { hasWallet: boolean; hasLlm: boolean; hasAgent: boolean; openTab: (route: RouteId) => void };

export function GetStartedCard({ hasWallet, hasLlm, hasAgent, openTab }: GetStartedCardProps) {
  const t = useTranslate();
  const done = [hasWallet, hasLlm, hasAgent];
  if (done.every(Boolean)) return null;
  const states = stepStates(done);

  return (
    <section className="rounded-[14px] border border-line bg-surface p-4" aria-labelledby="get-started-heading">
      <h2 id="get-started-heading" className="m-0 font-display text-[16px] font-semibold">
        {t("screens.commandDeck.getStartedHeading")}
      </h2>
      <p className="m-0 mb-3 text-[13px] text-muted">{t("screens.commandDeck.getStartedSubtitle")}</p>
      <ol className="m-0 flex list-none flex-col gap-2.5 p-0">
        {steps.map((step, i) => {
          const state = states[i]!;
          return (
            <li key={step.id} data-step={step.id} data-state={state} className={mergeClasses("flex items-center gap-3", state === "later" && "opacity-55")}>
              <span
                aria-hidden="true"
                className={mergeClasses(
                  "inline-flex h-6 w-6 shrink-0 items-center justify-center rounded-full border text-[12px] font-semibold",
                  state === "done" && "border-ok bg-ok-weak text-ok",
                  state === "next" && "border-accent bg-accent text-on-accent",
                  state === "later" && "border-line-strong text-muted",
                )}
              >
                {state === "done" ? "✓" : i + 1}
              </span>
              <div className="min-w-0 flex-1">
                <div className={mergeClasses("text-[14px] font-semibold", state === "done" && "text-muted")}>{t(step.title)}</div>
                <div className="text-[12px] text-muted">{t(step.hint)}</div>
              </div>
              {state === "next" ? (
                <button type="button" className="primary" onClick={() => openTab(step.route)}>
                  {t(step.cta)}
                </button>
              ) : null}
            </li>
          );
        })}
      </ol>
    </section>
  );
}
