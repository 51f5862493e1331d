// The screen of the route `chats`: every thread that is not archived, newest first, with inline rename
// and delete (which archives the thread on the runtime).

import { memo, useCallback, useEffect, useMemo, useRef, useState, type KeyboardEvent } from "react";
import "./chat.css";
import type { ChatListClient } from "./chatClient";
import { errorText } from "../kit";
import { useChatThreads, useInFlightThreads } from "./chatHooks";
import { archiveChatThread, refreshChatThreadsOnOpen, renameChatThread } from "./chatOperations";
import { chatThreadTitle } from "./chatThreadTitle";
import { ChatThreadMenu } from "./ChatThreadMenu";
import type { ChatThreadSummary } from "./chatTypes";
import { formatRelativeTime } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import { EmptyState, WindowedList, type RowSlot } from "../kit/widgets";

export type ChatListScreenProps = {
  client: ChatListClient;
  navigate: (route: string) => void;
};

export const chatTitleMaxChars = 120;

type RowError = { threadId: string; message: string };

/** A row's height before it is measured (one line of title), without the gap. */
const rowEstimate = 33;
const rowGap = 4;
const threadKey = (summary: ChatThreadSummary) => summary.threadId;

export function ChatListScreen({ client, navigate }: ChatListScreenProps) {
  const t = useTranslate();
  const threads = useChatThreads();
  const inFlight = useInFlightThreads();
  // Only which row is in rename mode lives here; the text being typed lives in that row.
  const [renamingId, setRenamingId] = useState<string | null>(null);
  const [rowError, setRowError] = useState<RowError | null>(null);

  useEffect(() => {
    // The list shows what the store holds when the runtime cannot answer.
    refreshChatThreadsOnOpen(client).catch(() => undefined);
  }, [client]);

  // Stable across renders, so rows that did not change are not rendered again.
  const latest = useRef({ client, navigate });
  latest.current = { client, navigate };

  const actions = useMemo<ChatListRowActions>(
    () => ({
      open: (threadId) => latest.current.navigate(`chat:${threadId}`),
      startRename: (threadId) => {
        setRowError(null);
        setRenamingId(threadId);
      },
      cancelRename: () => {
        setRenamingId(null);
        setRowError(null);
      },
      saveRename: async (threadId, text) => {
        try {
          await renameChatThread(latest.current.client, threadId, text);
          // The user may have moved the field to another row meanwhile; only this row's mode ends.
          setRenamingId((current) => (current === threadId ? null : current));
          setRowError((current) => (current?.threadId === threadId ? null : current));
        } catch (error) {
          setRowError({ threadId, message: errorText(error) });
        }
      },
      remove: (threadId) => {
        archiveChatThread(latest.current.client, threadId).catch(() => undefined);
      },
    }),
    [],
  );

  const renderRow = useCallback(
    (summary: ChatThreadSummary, _index: number, slot: RowSlot | undefined) => (
      <ChatListRow
        key={summary.threadId}
        slot={slot}
        summary={summary}
        running={inFlight.has(summary.threadId)}
        renaming={renamingId === summary.threadId}
        error={rowError?.threadId === summary.threadId ? rowError.message : undefined}
        actions={actions}
      />
    ),
    [inFlight, renamingId, rowError, actions],
  );
  const keep = useMemo(() => (renamingId === null ? [] : [renamingId]), [renamingId]);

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
        <WindowedList
          items={threads}
          itemKey={threadKey}
          renderItem={renderRow}
          estimateSize={rowEstimate}
          gap={rowGap}
          keep={keep}
          restoreKey="chats"
          className="flex flex-col gap-1"
          aria-label={t("shell.route.chats")}
        />
      )}
    </section>
  );
}

type ChatListRowActions = {
  open: (threadId: string) => void;
  startRename: (threadId: string) => void;
  cancelRename: () => void;
  saveRename: (threadId: string, text: string) => Promise<void>;
  remove: (threadId: string) => void;
};

type ChatListRowProps = {
  slot: RowSlot | undefined;
  summary: ChatThreadSummary;
  running: boolean;
  renaming: boolean;
  error: string | undefined;
  actions: ChatListRowActions;
};

const ChatListRow = memo(function ChatListRow({ slot, summary, running, renaming, error, actions }: ChatListRowProps) {
  const t = useTranslate();
  const { threadId } = summary;
  // The field keeps the text being typed itself, so a key press renders nothing. Each rename starts from
  // the title the row shows as it opens, and later changes to the row keep the text.
  const field = useRef<HTMLInputElement>(null);
  const [startText, setStartText] = useState("");
  const [wasRenaming, setWasRenaming] = useState(false);
  if (renaming !== wasRenaming) {
    setWasRenaming(renaming);
    if (renaming) setStartText(summary.title ?? "");
  }

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      void actions.saveRename(threadId, event.currentTarget.value);
    } else if (event.key === "Escape") {
      event.preventDefault();
      actions.cancelRename();
    }
  };

  return (
    <li className="flex flex-col" {...slot}>
      <div className="group flex items-center gap-3 rounded-md px-3 py-2 hover:bg-surface-2">
        <span
          aria-hidden
          data-running={running || undefined}
          className={`h-2 w-2 shrink-0 rounded-full ${running ? "chat-live-dot" : "bg-muted"}`}
        />
        {renaming ? (
          <div className="flex flex-1 items-center gap-2">
            <input
              ref={field}
              autoFocus
              defaultValue={startText}
              maxLength={chatTitleMaxChars}
              aria-label={t("screens.chats.renameLabel")}
              onKeyDown={onKeyDown}
              className="min-w-0 flex-1 rounded-sm border border-line-strong bg-surface px-2 py-1 text-[13px] text-text outline-none focus:border-accent"
            />
            <button
              type="button"
              onClick={() => void actions.saveRename(threadId, field.current?.value ?? "")}
              className="primary px-3 py-1 text-[12px]"
            >
              {t("screens.chats.renameSave")}
            </button>
          </div>
        ) : (
          <>
            <button
              type="button"
              onClick={() => actions.open(threadId)}
              className="flex min-w-0 flex-1 items-baseline gap-2 rounded-none border-0 bg-transparent p-0 text-left hover:bg-transparent hover:shadow-none"
            >
              <span className="truncate text-[13px] text-text">{chatThreadTitle(summary)}</span>
              {summary.target !== "supervisor" && (
                <span className="shrink-0 font-mono text-[11px] text-muted">@{summary.target}</span>
              )}
              <span className="ml-auto shrink-0 text-[12px] text-muted">{formatRelativeTime(summary.updatedAt)}</span>
            </button>
            <ChatThreadMenu onRename={() => actions.startRename(threadId)} onDelete={() => actions.remove(threadId)} />
          </>
        )}
      </div>
      {error !== undefined && (
        <p role="alert" className="px-8 pb-1 text-[12px] text-danger">
          {error}
        </p>
      )}
    </li>
  );
});
