import * as Tooltip from "@radix-ui/react-tooltip";
import { useTranslate } from "../i18n";

/** A "?" marker whose tooltip opens at once on hover or focus. */
export function HelpTip({ text }: { text: string }) {
  const t = useTranslate();
  return (
    <Tooltip.Provider delayDuration={0} skipDelayDuration={0}>
      <Tooltip.Root delayDuration={0}>
        <Tooltip.Trigger asChild>
          <span
            role="button"
            tabIndex={0}
            aria-label={t("common.whatIsThis")}
            className="ml-1 inline-flex h-[14px] w-[14px] cursor-help select-none items-center justify-center rounded-full border border-current align-middle text-[10px] font-semibold normal-case leading-none tracking-normal text-muted opacity-80 hover:opacity-100"
          >
            ?
          </span>
        </Tooltip.Trigger>
        <Tooltip.Portal>
          <Tooltip.Content
            side="top"
            sideOffset={6}
            collisionPadding={12}
            className="z-50 max-w-[300px] rounded-md border border-line bg-surface px-2.5 py-1.5 text-[13px] font-normal normal-case leading-[1.45] tracking-normal text-text-2 shadow-card"
          >
            {text}
            <Tooltip.Arrow className="fill-[var(--surface)]" />
          </Tooltip.Content>
        </Tooltip.Portal>
      </Tooltip.Root>
    </Tooltip.Provider>
  );
}
