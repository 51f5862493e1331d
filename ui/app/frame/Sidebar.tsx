// The fixed left column: logo, the three sections with the agent and chat lists, the wallet and back-up
// reminders, the global stop/resume button and the version.

import { useState, type KeyboardEvent } from "react";
import { chatThreadTitle, ChatThreadMenu, chatTitleMaxChars } from "../../chat";
import { mergeClasses } from "../../kit/cn";
import { useTranslate } from "../../kit/i18n";
import type { RouteId } from "../../kit/navigation";
import { SkeletonBar, WindowedList } from "../../kit/widgets";
import { TavrelinLogo } from "../../kit/brand/Logo";
import { bareButton } from "../../kit";
import { NavItem, rowClasses, SelectedMarker } from "./NavItem";

/** The version the sidebar shows: the UI's own, not asked of the host. */
export const sidebarVersionLabel = "0.1.11";

export type SidebarAgentEntry = { agentId: string; label: string; active: boolean };
export type SidebarThreadEntry = {
  threadId: string;
  title: string | null;
  preview: string | null;
  target: string;
  inFlight: boolean;
};

export type SidebarProps = {
  current: RouteId;
  agents: readonly SidebarAgentEntry[];
  agentsBusy: boolean;
  pendingApprovals: number;
  onNavigate: (route: RouteId) => void;
  globalStopped: boolean;
  onStopAll: () => void;
  onResumeAll: () => void;
  update?: { version: string; onUpdate: () => void };
  chatThreads: readonly SidebarThreadEntry[];
  onNewChat: () => void;
  onRenameThread: (threadId: string, title: string) => void;
  onArchiveThread: (threadId: string, routeWhenChosen: RouteId) => void;
  onNewAgent?: () => void;
  seedBackup?: { onBackUp: () => void };
  walletLocked?: { onUnlock: () => void };
};

type DotTone = "pulse-ok" | "pulse-accent" | "ok" | "idle";

function StateDot({ tone }: { tone: DotTone }) {
  return (
    <span
      aria-hidden="true"
      data-dot={tone}
      className={mergeClasses(
        "inline-block h-[7px] w-[7px] shrink-0 rounded-full",
        tone === "idle" && "bg-[color-mix(in_srgb,var(--muted)_60%,transparent)]",
        tone === "ok" && "bg-ok shadow-[0_0_6px_var(--ok)]",
        tone === "pulse-ok" && "bg-ok shadow-[0_0_6px_var(--ok)] motion-safe:animate-[pulseDot_2.2s_ease-in-out_infinite]",
        tone === "pulse-accent" && "bg-accent shadow-[0_0_6px_var(--accent)] motion-safe:animate-[pulseDot_2.2s_ease-in-out_infinite]",
      )}
    />
  );
}

function AgentsLoadingSkeleton() {
  const t = useTranslate();
  return (
    <div aria-busy="true" aria-label={t("components.loadingState.ariaLabel")} className="flex flex-col gap-2 px-3 py-2">
      <SkeletonBar className="w-[92px]" />
      <SkeletonBar className="w-[64px]" />
    </div>
  );
}

const smallButton = mergeClasses(
  bareButton,
  "mt-1 w-full rounded-md px-2.5 py-1 text-left text-[12px] text-muted hover:bg-surface-2 hover:text-text",
);

/** A thread row's height in the sidebar, before it is measured. */
const sidebarThreadRowPx = 30;
const sidebarThreadKey = (entry: { threadId: string }) => entry.threadId;

function ThreadRow({
  entry,
  selected,
  onOpen,
  onRename,
  onDelete,
}: {
  entry: SidebarThreadEntry;
  selected: boolean;
  onOpen: () => void;
  onRename: () => void;
  onDelete: () => void;
}) {
  const dot: DotTone = entry.inFlight ? "pulse-accent" : selected ? "ok" : "idle";
  return (
    <div className="group relative flex items-center">
      <button type="button" className={mergeClasses(rowClasses(selected), "pr-7")} aria-current={selected ? "page" : undefined} onClick={onOpen}>
        {selected ? <SelectedMarker /> : null}
        <StateDot tone={dot} />
        <span className="min-w-0 flex-1 truncate">{chatThreadTitle(entry)}</span>
        {entry.target !== "supervisor" ? (
          <span className="max-w-[64px] shrink-0 truncate font-mono text-[10.5px] text-muted">@{entry.target}</span>
        ) : null}
      </button>
      <div className="absolute right-1">
        <ChatThreadMenu onRename={onRename} onDelete={onDelete} />
      </div>
    </div>
  );
}

function RenameField({ initial, onDone }: { initial: string; onDone: (title: string | null) => void }) {
  const t = useTranslate();
  const [value, setValue] = useState(initial);
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      onDone(value);
    } else if (event.key === "Escape") {
      event.preventDefault();
      onDone(null);
    }
  };
  return (
    <input
      autoFocus
      aria-label={t("chat.menu.rename")}
      maxLength={chatTitleMaxChars}
      value={value}
      onChange={(e) => setValue(e.target.value)}
      onKeyDown={onKeyDown}
      onBlur={() => onDone(null)}
      className="w-full rounded-md border border-line-strong bg-surface px-2 py-1 text-[13px] text-text outline-none focus:border-accent"
    />
  );
}

export function Sidebar(props: SidebarProps) {
  const t = useTranslate();
  const { current, onNavigate } = props;
  const [renaming, setRenaming] = useState<{ threadId: string; title: string } | null>(null);
  const [expandedChoice, setExpandedChoice] = useState<boolean | null>(null);
  const chatsExpanded = expandedChoice ?? props.chatThreads.length <= 3;

  const finishRename = (title: string | null) => {
    const target = renaming;
    setRenaming(null);
    if (target && title !== null) props.onRenameThread(target.threadId, title);
  };

  return (
    <nav className="flex h-full w-[216px] shrink-0 flex-col border-r border-line bg-surface" aria-label="Tavrelin">
      <div className="flex h-[52px] shrink-0 items-center px-4 text-text">
        <TavrelinLogo height={24} />
      </div>

      <div className="min-h-0 flex-1 overflow-y-auto px-2 pb-3">
        <NavItem
          id="run"
          label={t("shell.route.run")}
          icon="dashboard"
          current={current}
          onClick={onNavigate}
          badge={props.pendingApprovals > 0 ? props.pendingApprovals : undefined}
        />
        <NavItem id="agents" label={t("shell.route.agents")} icon="agents" current={current} onClick={onNavigate} />

        <div className="ml-3 border-l border-line pl-1">
          {props.agentsBusy ? (
            <AgentsLoadingSkeleton />
          ) : props.agents.length === 0 ? (
            <button
              type="button"
              onClick={() => onNavigate("agent-new")}
              className={mergeClasses(bareButton, "my-1 w-full rounded-md bg-accent px-2.5 py-1.5 text-left text-[12.5px] font-semibold text-on-accent hover:bg-accent-hover")}
            >
              {t("components.sidebar.createFirstAgent")}
            </button>
          ) : (
            <>
              <ul className="max-h-[172px] overflow-y-auto">
                {props.agents.map((agent) => {
                  const route = `agent:${agent.agentId}`;
                  const selected = current === route;
                  return (
                    <li key={agent.agentId}>
                      <button type="button" className={rowClasses(selected)} aria-current={selected ? "page" : undefined} onClick={() => onNavigate(route)}>
                        {selected ? <SelectedMarker /> : null}
                        <StateDot tone={agent.active ? "pulse-ok" : "idle"} />
                        <span className="min-w-0 flex-1 truncate whitespace-nowrap font-mono text-[12px]">{agent.label}</span>
                      </button>
                    </li>
                  );
                })}
              </ul>
              {props.onNewAgent ? (
                <button type="button" className={smallButton} onClick={props.onNewAgent}>
                  {t("components.sidebar.newAgent")}
                </button>
              ) : null}
            </>
          )}
        </div>

        <div className="mt-3">
          <NavItem
            id="chats"
            label={t("shell.route.chats")}
            icon="chat"
            current={current}
            expanded={chatsExpanded}
            onClick={(id) => {
              setExpandedChoice(!chatsExpanded);
              onNavigate(id);
            }}
          />
        </div>
        {chatsExpanded ? (
          <div className="ml-3 border-l border-line pl-1">
            <WindowedList
              items={props.chatThreads}
              itemKey={sidebarThreadKey}
              estimateSize={sidebarThreadRowPx}
              scrollerClassName="max-h-[172px] overflow-y-auto"
              keep={renaming ? [renaming.threadId] : undefined}
              restoreKey="sidebar-chats"
              renderItem={(entry, _index, slot) => {
                const route = `chat:${entry.threadId}`;
                return (
                  <li key={entry.threadId} {...slot}>
                    {renaming?.threadId === entry.threadId ? (
                      <RenameField initial={renaming.title} onDone={finishRename} />
                    ) : (
                      <ThreadRow
                        entry={entry}
                        selected={current === route}
                        onOpen={() => onNavigate(route)}
                        onRename={() => setRenaming({ threadId: entry.threadId, title: entry.title ?? "" })}
                        onDelete={() => props.onArchiveThread(entry.threadId, current)}
                      />
                    )}
                  </li>
                );
              }}
            />
            <button type="button" className={smallButton} onClick={props.onNewChat}>
              + {t("components.sidebar.newChat")}
            </button>
          </div>
        ) : null}
      </div>

      <div className="flex shrink-0 flex-col gap-2 border-t border-line p-3">
        {props.walletLocked ? (
          <button
            type="button"
            onClick={props.walletLocked.onUnlock}
            className={mergeClasses(bareButton, "rounded-md border border-[color-mix(in_srgb,var(--warn)_40%,transparent)] bg-warn-weak p-2.5 text-left text-[12px] text-text")}
          >
            <span className="block font-semibold">{t("components.sidebar.walletLockedHeading")}</span>
            <span className="block text-text-2">{t("components.sidebar.walletLockedBody")}</span>
            <span className="mt-1 block font-medium underline underline-offset-2">{t("shell.walletLocked.unlock")}</span>
          </button>
        ) : null}
        {props.seedBackup ? (
          <div className="rounded-md border border-[color-mix(in_srgb,var(--warn)_40%,transparent)] bg-warn-weak p-2.5 text-[12px] text-text">
            <p className="font-semibold">
              <span aria-hidden="true">⚠ </span>
              {t("components.sidebar.seedBackupHeading")}
            </p>
            <p className="text-text-2">{t("components.sidebar.seedBackupBody")}</p>
            <button
              type="button"
              onClick={props.seedBackup.onBackUp}
              className={mergeClasses(bareButton, "mt-2 w-full rounded-md bg-warn px-2 py-1 text-[12px] font-semibold text-bg")}
            >
              {t("components.sidebar.seedBackupButton")}
            </button>
          </div>
        ) : null}
        {props.globalStopped ? (
          <button type="button" onClick={props.onResumeAll} className={mergeClasses(bareButton, "w-full rounded-md bg-ok px-2 py-1.5 text-[12.5px] font-semibold text-bg")}>
            {t("components.sidebar.resumeAll")}
          </button>
        ) : (
          <button type="button" onClick={props.onStopAll} className={mergeClasses(bareButton, "w-full rounded-md bg-danger-fill px-2 py-1.5 text-[12.5px] font-semibold text-white")}>
            {t("components.sidebar.stopAll")}
          </button>
        )}
        <div className="flex items-center justify-between text-[11.5px] text-muted">
          <span>
            Tavrelin <span className="font-mono">v{sidebarVersionLabel}</span>
          </span>
          {props.update ? (
            <button
              type="button"
              title={`${t("shell.updateNotice.before")} ${props.update.version}`}
              onClick={props.update.onUpdate}
              className={mergeClasses(bareButton, "text-[11px] font-medium text-accent hover:underline")}
            >
              {t("shell.updateNotice.update")}
            </button>
          ) : null}
        </div>
      </div>
    </nav>
  );
}
