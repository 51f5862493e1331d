import * as DropdownMenu from "@radix-ui/react-dropdown-menu";
import { mergeClasses } from "../cn";
import { useLocale, useTranslate } from "./hooks";
import { setLocale } from "./localeStore";
import { isLocale, localeLabel, locales } from "./locales";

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

  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger asChild>{trigger}</DropdownMenu.Trigger>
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
