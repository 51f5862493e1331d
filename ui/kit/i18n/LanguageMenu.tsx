// The locale picker's button, shown at once; the menu with its libraries is a chunk of its own, fetched
// at the first sign of use (pointer over or focus on the button) or when the page is idle. A press before
// it has arrived opens the menu as soon as it has.

import { cloneElement, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";
import { mergeClasses } from "../cn";
import { lateComponent } from "../lateComponent";
import { useLocale, useTranslate } from "./hooks";
import { localeLabel } from "./locales";

const dropdown = lateComponent(() => import("./LanguageMenuDropdown").then((m) => m.LanguageMenuDropdown));

/** Fetches the menu's chunk; a failed fetch is tried again at the next use. */
export const preloadLanguageMenu: () => void = dropdown.preload;

// The keys that open the menu from its button, as the menu's own button does.
const openingKeys = new Set(["Enter", " ", "ArrowDown"]);

export type LanguageMenuProps = {
  className?: string;
  variant?: "overlay" | "toolbar";
};

function GlobeIcon({ size }: { size: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.6}
      strokeLinecap="round"
      aria-hidden="true"
      focusable="false"
    >
      <circle cx="12" cy="12" r="8.5" />
      <path d="M3.5 12h17" />
      <path d="M12 3.5c2.4 2.3 3.6 5.1 3.6 8.5s-1.2 6.2-3.6 8.5c-2.4-2.3-3.6-5.1-3.6-8.5s1.2-6.2 3.6-8.5z" />
    </svg>
  );
}

/** The locale picker of the top bar ("toolbar") and of pictures such as onboarding ("overlay"). */
export function LanguageMenu({ className, variant = "overlay" }: LanguageMenuProps) {
  const t = useTranslate();
  const locale = useLocale();
  const label = localeLabel(locale);
  const name = `${label} — ${t("components.languageMenu.label")}`;

  const trigger =
    variant === "toolbar" ? (
      <button
        type="button"
        aria-label={name}
        title={name}
        className={mergeClasses(
          "inline-flex h-[34px] w-[34px] items-center justify-center rounded-[10px] border border-line bg-transparent p-0 text-text-2 hover:text-text",
          className,
        )}
      >
        <GlobeIcon size={17} />
      </button>
    ) : (
      <button
        type="button"
        aria-label={name}
        className={mergeClasses(
          "inline-flex items-center gap-1.5 rounded-full border-0 bg-black/40 px-3 py-1 text-white backdrop-blur hover:bg-black/55",
          className,
        )}
      >
        <GlobeIcon size={15} />
        <span>{label}</span>
      </button>
    );

  const Menu = dropdown.useLoaded();
  const [pressed, setPressed] = useState(false);
  const standIn = useRef<HTMLButtonElement>(null);

  // The first render with the menu still sees the stand-in, which may have the focus.
  if (Menu) return <Menu trigger={trigger} openAtStart={pressed} focusAtStart={standIn.current !== null && document.activeElement === standIn.current} />;

  const press = () => {
    setPressed(true);
    preloadLanguageMenu();
  };
  return cloneElement(trigger, {
    ref: standIn,
    "aria-haspopup": "menu",
    "aria-expanded": false,
    "data-state": "closed",
    onPointerEnter: preloadLanguageMenu,
    onFocus: preloadLanguageMenu,
    onPointerDown: (event: PointerEvent) => {
      if (event.button === 0 && !event.ctrlKey) press();
    },
    onKeyDown: (event: KeyboardEvent) => {
      if (!openingKeys.has(event.key)) return;
      event.preventDefault();
      press();
    },
  });
}
