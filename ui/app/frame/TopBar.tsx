// The bar above the route area: where the user is, a way back to the section root, and the profile,
// settings, language and theme buttons.

import { Settings } from "lucide-react";
import { chatThreadTitle, useChatThreads } from "../../chat";
import { mergeClasses } from "../../kit/cn";
import { LanguageMenu, useTranslate } from "../../kit/i18n";
import { chatRoutePrefix, agentRoutePrefix, isSettingsRoute, routeTitle, sectionRootOf, type RouteId } from "../../kit/navigation";
import type { ResolvedTheme } from "../../kit/theme";
import { IdenticonAvatar } from "../../kit/widgets";
import { bareButton } from "../../kit";
import { themeGlyphs } from "./glyphs";

export type TopBarProps = {
  current: RouteId;
  onNavigate: (route: RouteId) => void;
  onBack: () => void;
  theme: ResolvedTheme;
  onToggleTheme: () => void;
  avatarSeed?: string;
  onOpenProfile?: () => void;
  agentLabelFor?: (agentId: string) => string;
};

const iconButton = mergeClasses(
  bareButton,
  "inline-flex h-[34px] w-[34px] items-center justify-center rounded-full border border-solid border-line text-text-2 hover:border-line-strong hover:text-text",
);

export function TopBar(props: TopBarProps) {
  const t = useTranslate();
  const threads = useChatThreads();
  const { current } = props;

  let title: string;
  if (current.startsWith(chatRoutePrefix)) {
    const threadId = current.slice(chatRoutePrefix.length);
    const thread = threads.find((entry) => entry.threadId === threadId);
    title = thread ? chatThreadTitle(thread) : t("chat.untitled");
  } else if (current.startsWith(agentRoutePrefix) && props.agentLabelFor) {
    title = props.agentLabelFor(current.slice(agentRoutePrefix.length));
  } else {
    title = routeTitle(current);
  }
  const root = sectionRootOf(current);

  return (
    <header className="sticky top-0 z-20 flex h-[52px] shrink-0 items-center gap-3 border-b border-line bg-[color-mix(in_srgb,var(--bg)_90%,transparent)] px-4 backdrop-blur">
      <div className="flex min-w-0 flex-1 items-center gap-2 text-[14px]">
        {root !== current ? (
          <>
            <button type="button" onClick={props.onBack} aria-label={t("components.topBar.back")} title={t("components.topBar.back")} className={mergeClasses(bareButton, "rounded px-1.5 text-[15px] text-text-2 hover:text-text")}>
              ←
            </button>
            <button type="button" onClick={() => props.onNavigate(root)} className={mergeClasses(bareButton, "shrink-0 whitespace-nowrap text-text-2 hover:text-text hover:underline")}>
              {routeTitle(root)}
            </button>
            <span className="text-muted" aria-hidden="true">
              /
            </span>
          </>
        ) : null}
        <h1 className="min-w-0 max-w-[420px] truncate font-display font-semibold text-text"><bdi>{title}</bdi></h1>
      </div>
      <div className="flex items-center gap-2">
        {props.avatarSeed && props.onOpenProfile ? (
          <button type="button" onClick={props.onOpenProfile} aria-label={t("components.topBar.profile")} title={t("components.topBar.profile")} className={iconButton}>
            <IdenticonAvatar seed={props.avatarSeed} size={18} />
          </button>
        ) : null}
        <button
          type="button"
          onClick={() => props.onNavigate("settings:account")}
          aria-label={t("shell.nav.settings")}
          title={t("shell.nav.settings")}
          aria-pressed={isSettingsRoute(current)}
          className={mergeClasses(iconButton, isSettingsRoute(current) && "border-accent bg-accent-weak text-accent")}
        >
          <Settings size={16} strokeWidth={1.7} aria-hidden="true" />
        </button>
        <LanguageMenu variant="toolbar" />
        <button type="button" onClick={props.onToggleTheme} aria-label={t("components.topBar.toggleTheme")} title={t("components.topBar.toggleTheme")} className={iconButton}>
          <span aria-hidden="true" className="text-[15px] leading-none">{props.theme === "dark" ? themeGlyphs[0] : themeGlyphs[1]}</span>
        </button>
      </div>
    </header>
  );
}
