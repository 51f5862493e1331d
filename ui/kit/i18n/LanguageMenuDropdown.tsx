// The language menu itself, in a chunk of its own with the menu and positioning libraries; LanguageMenu
// shows its button until this arrives.

import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import { useRef, type ReactElement } from "react";
import { mergeClasses } from "../cn";
import { useFocusAtMount } from "../lateComponent";
import { useLocale } from "./hooks";
import { setLocale } from "./localeStore";
import { isLocale, locales } from "./locales";

export type LanguageMenuDropdownProps = {
  trigger: ReactElement;
  /** Opened at once: the button was pressed while this chunk was on its way. */
  openAtStart: boolean;
  /** Focus goes to the button at once: the stand-in button had it. */
  focusAtStart: boolean;
};

export function LanguageMenuDropdown({ trigger, openAtStart, focusAtStart }: LanguageMenuDropdownProps) {
  const locale = useLocale();
  const triggerRef = useRef<HTMLButtonElement>(null);
  useFocusAtMount(triggerRef, focusAtStart);

  return (
    <DropdownMenu.Root defaultOpen={openAtStart}>
      <DropdownMenu.Trigger asChild ref={triggerRef}>
        {trigger}
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content
          align="end"
          sideOffset={6}
          className="z-50 min-w-[180px] rounded-md border border-line bg-raised p-1 shadow-[var(--shadow-soft)]"
        >
          <DropdownMenu.RadioGroup
            value={locale}
            onValueChange={(id) => {
              if (isLocale(id)) setLocale(id);
            }}
          >
            {locales.map((l) => (
              <DropdownMenu.RadioItem
                key={l.id}
                value={l.id}
                className={mergeClasses(
                  "flex cursor-default select-none items-center gap-2 rounded-sm px-2 py-1.5 outline-none data-[highlighted]:bg-surface-2",
                  l.id === locale ? "text-text" : "text-muted",
                )}
              >
                <span className="inline-flex w-3.5 justify-center" aria-hidden="true">
                  <DropdownMenu.ItemIndicator>✓</DropdownMenu.ItemIndicator>
                </span>
                {l.label}
              </DropdownMenu.RadioItem>
            ))}
          </DropdownMenu.RadioGroup>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
