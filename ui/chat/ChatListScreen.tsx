// The screen of the route `chats`: every thread that is not archived, newest first, with inline rename
// and delete (which archives the thread on the runtime).

import { useEffect, useState, type KeyboardEvent } from "react";
import "./chat.css";
import type { ChatListClient } from "./chatClient";
import { errorText } from "../shell/kit";
import { useChatThreads, useInFlightThreads } from "./chatHooks";
import { archiveChatThread, refreshChatThreads, renameChatThread } from "./chatOperations";
import { chatThreadTitle } from "./chatThreadTitle";
import { ChatThreadMenu } from "./ChatThreadMenu";
import type { ChatThreadSummary } from "./chatTypes";
import { formatRelativeTime } from "../shell/format";
import { useTranslate } from "../shell/i18n";
import { EmptyState } from "../shell/widgets";

export type ChatListScreenProps = {
  client: ChatListClient;
  navigate: (route: string) => void;
};

export const chatTitleMaxChars = 120;

type RenameState = { threadId: string; text: string };
type RowError = { threadId: string; message: string };

export function ChatListScreen({ client, navigate }: ChatListScreenProps) {
  const t = useTranslate();
  const threads = useChatThreads();
  const inFlight = useInFlightThreads();
  const [renaming, setRenaming] = useState<RenameState | null>(null);
  const [rowError, setRowError] = useState<RowError | null>(null);

  useEffect(() => {
    // The list shows what the store holds when the runtime cannot answer.
    refreshChatThreads(client).catch(() => undefined);
  }, [client]);

  const startRename = (summary: ChatThreadSummary) => {
    setRowError(null);
    setRenaming({ threadId: summary.threadId, text: summary.title ?? "" });
  };

  const endRename = () => {
    setRenaming(null);
    setRowError(null);
  };

  const save = async ({ threadId, text }: RenameState) => {
    try {
      await renameChatThread(client, threadId, text);
      // The user may have moved the field to another row meanwhile; only this row's mode ends.
      setRenaming((current) => (current?.threadId === threadId ? null : current));
      setRowError((current) => (current?.threadId === threadId ? null : current));
    } catch (error) {
      setRowError({ threadId, message: errorText(error) });
    }
  };

  const newChatButton = (
    <button
      type="button"
      onClick={() => navigate("chat-new")}
      className="primary"
    >
      {t("components.sidebar.newChat")}
    </button>
  );

  // The route area gives the padding and the top bar the heading, as for every other screen.
  return (
    <section className="flex w-full flex-col gap-4">
      {threads.length > 0 && <div className="flex justify-end">{newChatButton}</div>}

      {threads.length === 0 ? (
        <div className="flex flex-col items-center gap-3">
          <div className="w-full">
            <EmptyState>{t("screens.chats.emptyTitle")}</EmptyState>
          </div>
          {newChatButton}
        </div>
      ) : (
        <ul className="flex flex-col gap-1" aria-label={t("shell.route.chats")}>
          {threads.map((summary) => (
            <ChatListRow
              key={summary.threadId}
              summary={summary}
              running={inFlight.has(summary.threadId)}
              renameText={renaming?.threadId === summary.threadId ? renaming.text : undefined}
              error={rowError?.threadId === summary.threadId ? rowError.message : undefined}
              onOpen={() => navigate(`chat:${summary.threadId}`)}
              onStartRename={() => startRename(summary)}
              onEditRename={(text) => setRenaming({ threadId: summary.threadId, text })}
              onSaveRename={(text) => void save({ threadId: summary.threadId, text })}
              onCancelRename={endRename}
              onDelete={() => {
                archiveChatThread(client, summary.threadId).catch(() => undefined);
              }}
            />
          ))}
        </ul>
      )}
    </section>
  );
}

type ChatListRowProps = {
  summary: ChatThreadSummary;
  running: boolean;
  /** The edited title while this row is in rename mode. */
  renameText: string | undefined;
  error: string | undefined;
  onOpen: () => void;
  onStartRename: () => void;
  onEditRename: (text: string) => void;
  onSaveRename: (text: string) => void;
  onCancelRename: () => void;
  onDelete: () => void;
};

function ChatListRow(props: ChatListRowProps) {
  const t = useTranslate();
  const { summary, renameText } = props;

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      props.onSaveRename(event.currentTarget.value);
    } else if (event.key === "Escape") {
      event.preventDefault();
      props.onCancelRename();
    }
  };

  return (
    <li className="flex flex-col">
      <div className="group flex items-center gap-3 rounded-md px-3 py-2 hover:bg-surface-2">
        <span
          aria-hidden
          data-running={props.running || undefined}
          className={`h-2 w-2 shrink-0 rounded-full ${props.running ? "chat-live-dot" : "bg-muted"}`}
        />
        {renameText !== undefined ? (
          <div className="flex flex-1 items-center gap-2">
            <input
              autoFocus
              value={renameText}
              maxLength={chatTitleMaxChars}
              aria-label={t("screens.chats.renameLabel")}
              onChange={(event) => props.onEditRename(event.currentTarget.value)}
              onKeyDown={onKeyDown}
              className="min-w-0 flex-1 rounded-sm border border-line-strong bg-surface px-2 py-1 text-[13px] text-text outline-none focus:border-accent"
            />
            <button
              type="button"
              onClick={() => props.onSaveRename(renameText)}
              className="primary px-3 py-1 text-[12px]"
            >
              {t("screens.chats.renameSave")}
            </button>
          </div>
        ) : (
          <>
            <button
              type="button"
              onClick={props.onOpen}
              className="flex min-w-0 flex-1 items-baseline gap-2 rounded-none border-0 bg-transparent p-0 text-left hover:bg-transparent hover:shadow-none"
            >
              <span className="truncate text-[13px] text-text">{chatThreadTitle(summary)}</span>
              {summary.target !== "supervisor" && (
                <span className="shrink-0 font-mono text-[11px] text-muted">@{summary.target}</span>
              )}
              <span className="ml-auto shrink-0 text-[12px] text-muted">{formatRelativeTime(summary.updatedAt)}</span>
            </button>
            <ChatThreadMenu onRename={props.onStartRename} onDelete={props.onDelete} />
          </>
        )}
      </div>
      {props.error !== undefined && (
        <p role="alert" className="px-8 pb-1 text-[12px] text-danger">
          {props.error}
        </p>
      )}
    </li>
  );
}
