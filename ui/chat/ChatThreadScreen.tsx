// The screen of the routes `chat-new` and `chat:<thread id>`: the thread's history (loaded, and polled
// while a turn runs), its messages, the running or queued turn, its approval and question cards, and the
// composer. A new chat has no thread until its first send.

import { Hand } from "lucide-react";
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { AgentConfig } from "../runtime-client/types";
import { useTranslate } from "../kit/i18n";
import { WindowedList } from "../kit/widgets";
import type { RouteId } from "../kit/navigation";
import type { CreditSnapshot } from "../kit/state/shellState";
import canvasUrl from "./assets/chat-canvas.png";
import { ChatApprovalCard } from "./ChatApprovalCard";
import { ChatComposer, type PickerSource } from "./ChatComposer";
import { chatErrorText, classifyChatError } from "./chatErrors";
import { errorText } from "../kit";
import { useChatThreads, useChatThreadState, useThreadApprovalCards, useThreadQuestionCards } from "./chatHooks";
import {
  chatHistoryRows,
  dismissChatNotice,
  loadChatHistory,
  mergeChatHistory,
  refreshChatThreads,
  retryChatTurn,
  sendChatMessage,
  stopChatTurn,
} from "./chatOperations";
import { getChatThreadState } from "./chatStore";
import {
  chatHistoryPageSize,
  chatLoadOlderStep,
  chatPollIntervalMs,
  chatTargetLabel,
  greetingKey,
  isPinnedToBottom,
  supervisorTarget,
  threadIdOfRoute,
  threadViewTitle,
} from "./chatThreadView";
import type { ChatItem, ChatLocalErrorItem } from "./chatTypes";
import { ChatMessageItem, type ChatItemActions } from "./ChatMessageItem";
import { ChatQuestionCard } from "./ChatQuestionCard";
import { grantWriteFolder, lastOperatorSeq } from "./grantWriteFolder";
import { PendingTurnView, QueuedTurnView } from "./TurnProgress";

export type ChatThreadScreenProps = {
  client: SidecarClient;
  route: RouteId;
  navigate: (route: RouteId) => void;
  agents: readonly AgentConfig[];
  pendingChatTarget?: string;
  onChatTargetConsumed: () => void;
  onStartNewChat: (target: string) => void;
  credit?: CreditSnapshot | null;
};

/** A thread made by a refused first send, kept for the next send to the same target. */
type KeptNewThread = { target: string; threadId: string };

function isOperatorItem(item: ChatItem): boolean {
  return item.kind === "local-operator" || (item.kind === "row" && item.row.role === "operator");
}

export function ChatThreadScreen(props: ChatThreadScreenProps) {
  const { client, route, navigate, agents, onStartNewChat } = props;
  const credit = props.credit ?? null;
  const t = useTranslate();
  const threadId = threadIdOfRoute(route);

  const threads = useChatThreads();
  const summary = threadId === undefined ? undefined : threads.find((entry) => entry.threadId === threadId);
  const thread = useChatThreadState(threadId);
  const approvalCards = useThreadApprovalCards(threadId);
  const questionCards = useThreadQuestionCards(threadId);
  const inFlight = thread?.inFlight ?? false;
  const items = thread?.items ?? noItems;

  const [text, setText] = useState("");
  const [chosenTarget, setChosenTarget] = useState(props.pendingChatTarget ?? supervisorTarget);
  const [error, setError] = useState<string | null>(null);
  const [history, setHistory] = useState({ threadId, limit: chatHistoryPageSize });
  const [pinned, setPinned] = useState(true);
  const [picker, setPicker] = useState<PickerSource | null>(null);
  const [autoApprove, setAutoApprove] = useState<boolean | undefined>(undefined);
  const [sending, setSending] = useState(false);
  const sendPending = useRef(false);
  const keptNewThread = useRef<KeptNewThread | null>(null);
  const pane = useRef<HTMLDivElement>(null);
  const textRef = useRef<HTMLTextAreaElement>(null);

  // The limit belongs to the thread it was raised for; another thread starts from the first page.
  const limit = history.threadId === threadId ? history.limit : chatHistoryPageSize;
  const currentTarget = summary?.target ?? thread?.target ?? chosenTarget;

  const consumed = useRef(false);
  const onChatTargetConsumed = useRef(props.onChatTargetConsumed);
  onChatTargetConsumed.current = props.onChatTargetConsumed;
  useEffect(() => {
    if (consumed.current) return;
    consumed.current = true;
    onChatTargetConsumed.current();
  }, []);

  useEffect(() => {
    let live = true;
    client.chatGetAutoApprove().then(
      (reply) => {
        const enabled = (reply as { enabled?: unknown } | null)?.enabled;
        if (live && typeof enabled === "boolean") setAutoApprove(enabled);
      },
      () => undefined,
    );
    refreshChatThreads(client).catch(() => undefined);
    return () => {
      live = false;
    };
  }, [client]);

  useEffect(() => {
    if (threadId === undefined) return;
    loadChatHistory(client, threadId, limit).catch(() => undefined);
  }, [client, threadId, limit]);

  // One poll at a time: a tick while the last answer is still out is skipped.
  const pollPending = useRef(false);
  useEffect(() => {
    if (threadId === undefined || !inFlight) return;
    let live = true;
    const timer = window.setInterval(() => {
      if (pollPending.current) return;
      pollPending.current = true;
      client
        .chatHistory(threadId, limit)
        .then(
          (reply) => {
            if (live && getChatThreadState(threadId)?.inFlight) mergeChatHistory(threadId, chatHistoryRows(reply));
          },
          () => undefined,
        )
        .finally(() => {
          pollPending.current = false;
        });
    }, chatPollIntervalMs);
    return () => {
      live = false;
      window.clearInterval(timer);
    };
  }, [client, threadId, limit, inFlight]);

  useLayoutEffect(() => {
    const element = pane.current;
    if (pinned && element) element.scrollTop = element.scrollHeight;
  }, [items, thread?.pendingTurn, approvalCards, questionCards, pinned]);

  // Entries measured after they mount (a windowed history, a reply that wraps) grow the pane later:
  // a pane that was at the bottom stays there.
  const pinnedNow = useRef(pinned);
  pinnedNow.current = pinned;
  const content = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const element = pane.current;
    const inner = content.current;
    if (!element || !inner) return;
    const observer = new ResizeObserver(() => {
      if (pinnedNow.current) element.scrollTop = element.scrollHeight;
    });
    observer.observe(inner);
    return () => observer.disconnect();
  }, [threadId]);

  const pickerTitle = t("chat.fsWrite.pickerTitle");
  const actionsForItems = useMemo(
    () => (threadId === undefined ? () => ({ busy: inFlight }) : itemActions({ client, threadId, items, inFlight, pickerTitle })),
    [client, threadId, items, inFlight, pickerTitle],
  );

  const send = async () => {
    const message = text;
    const trimmed = message.trim();
    if (trimmed === "" || inFlight || sendPending.current) return;
    sendPending.current = true;
    setSending(true);
    try {
      if (threadId === undefined) await sendFirst(trimmed);
      else await sendOnThread(threadId, message, trimmed);
    } finally {
      sendPending.current = false;
      setSending(false);
    }
  };

  const showFailure = (failure: unknown) => {
    const message = errorText(failure);
    setError(chatErrorText({ code: classifyChatError(message), message }, t));
  };

  const sendFirst = async (trimmed: string) => {
    const target = chosenTarget;
    let newThreadId: string;
    try {
      const kept = keptNewThread.current;
      if (kept && kept.target === target) newThreadId = kept.threadId;
      else {
        const made = (await client.chatNew(target)) as { threadId?: unknown } | null;
        if (typeof made?.threadId !== "string") throw new Error("chat.new answered without a thread");
        newThreadId = made.threadId;
        keptNewThread.current = { target, threadId: newThreadId };
      }
    } catch (failure) {
      showFailure(failure);
      return;
    }
    const outcome = await sendChatMessage(client, target, trimmed, newThreadId);
    if (!outcome.ok) {
      // A thread the runtime does not take for this target is no use for the next send either.
      if (outcome.code === "thread-target-mismatch") keptNewThread.current = null;
      setError(chatErrorText(outcome, t));
      return;
    }
    keptNewThread.current = null;
    setText("");
    setError(null);
    // The message is sent: a list that fails to reload is reloaded by the thread's own screen.
    await refreshChatThreads(client).catch(() => undefined);
    navigate(`chat:${outcome.threadId ?? newThreadId}`);
  };

  const sendOnThread = async (id: string, message: string, trimmed: string) => {
    setText("");
    setError(null);
    const outcome = await sendChatMessage(client, currentTarget, trimmed, id);
    // A refused message comes back into the composer unless the user has started another meanwhile.
    if (!outcome.ok) setText((now) => (now === "" ? message : now));
  };

  const pickTarget = (source: PickerSource, target: string) => {
    setPicker(null);
    if (threadId !== undefined) {
      if (source === "pill") {
        if (target !== currentTarget) onStartNewChat(target);
        return;
      }
      setText(`@${target} `);
    } else {
      setChosenTarget(target);
      if (source === "composer") setText("");
    }
    textRef.current?.focus();
  };

  const pickMode = (auto: boolean) => {
    const previous = autoApprove;
    setAutoApprove(auto);
    client.chatSetAutoApprove(auto).catch(() => setAutoApprove(previous));
  };

  const stop = () => {
    if (threadId !== undefined) stopChatTurn(client, threadId).catch(() => undefined);
  };

  const composer = (
    <ChatComposer
      text={text}
      onTextChange={setText}
      onSend={() => void send()}
      onStop={stop}
      inFlight={inFlight}
      sending={sending}
      target={currentTarget}
      targetLabel={chatTargetLabel(currentTarget, agents)}
      agents={agents}
      picker={picker}
      onPickerChange={setPicker}
      onPickTarget={pickTarget}
      autoApprove={autoApprove}
      onPickMode={pickMode}
      credit={credit}
      onAddCredit={() => navigate("settings:account")}
      textRef={textRef}
    />
  );

  if (threadId === undefined) {
    return (
      <ChatCanvas route={route} threadOpen={false}>
        <div className="flex flex-1 flex-col items-center justify-center gap-6 px-4 pb-[12vh]">
          <h1 className="text-center font-display text-[28px] font-bold text-text">
            {t(greetingKey(new Date().getHours()))}{" "}
            {/* An icon, not the emoji: a machine without a colour-emoji font draws that as an empty box. */}
            <Hand aria-hidden="true" data-icon="greeting" className="inline-block h-[0.9em] w-[0.9em] -rotate-12 align-[-0.1em] text-warn" />
          </h1>
          <div className="w-full max-w-[616px]">{composer}</div>
          {error !== null && (
            <p role="alert" className="max-w-[616px] text-center text-[13px] text-danger">
              {error}
            </p>
          )}
        </div>
      </ChatCanvas>
    );
  }

  const threadTitle = threadViewTitle(summary, items) ?? t("chat.untitled");

  return (
    <ChatCanvas route={route} threadOpen>
      <header className="flex min-h-10 items-center px-4 pb-2">
        <h1 className="truncate text-[15px] font-semibold text-text" title={threadTitle}>
          {threadTitle}
        </h1>
      </header>
      <div className="relative flex min-h-0 flex-1 flex-col">
        <div
          ref={pane}
          data-testid="chat-pane"
          onScroll={(event) => setPinned(isPinnedToBottom(event.currentTarget))}
          className="min-h-0 flex-1 overflow-y-auto"
        >
          <div ref={content} className="mx-auto flex w-full max-w-[820px] flex-col gap-4 px-4 py-3">
            {thread?.hydrated === true && items.length >= limit && (
              <button
                type="button"
                onClick={() => setHistory({ threadId, limit: limit + chatLoadOlderStep })}
                className="self-center px-3 py-1 text-[12px]"
              >
                {t("chat.loadOlder")}
              </button>
            )}
            <WindowedList
              as="div"
              items={items}
              itemKey={itemKey}
              estimateSize={itemEstimate}
              className="flex flex-col gap-4"
              renderItem={(item, index, slot) => {
                const entry =
                  item.kind === "local-error" ? (
                    <LocalErrorLine key={itemKey(item, index)} item={item} onStartNewChat={onStartNewChat} />
                  ) : (
                    <ChatMessageItem key={itemKey(item, index)} item={item} actions={actionsForItems(index)} />
                  );
                if (!slot) return entry;
                // Windowed, the gap is each entry's own bottom padding: an entry that draws nothing takes no room.
                return (
                  <div key={itemKey(item, index)} {...slot} className={index < items.length - 1 ? "pb-4 empty:hidden" : "empty:hidden"}>
                    {entry}
                  </div>
                );
              }}
            />
            {thread?.pendingTurn ? (
              <PendingTurnView turn={thread.pendingTurn} />
            ) : inFlight && thread?.queuedAt !== undefined ? (
              <QueuedTurnView since={thread.queuedAt} />
            ) : null}
            {approvalCards.map((card, index) => (
              <ChatApprovalCard key={`${card.approvalId}-${index}`} card={card} client={client} />
            ))}
            {questionCards.map((card) => (
              <ChatQuestionCard key={card.questionId} card={card} client={client} />
            ))}
          </div>
        </div>
        {!pinned && (
          <button
            type="button"
            onClick={() => setPinned(true)}
            className="absolute bottom-3 left-1/2 -translate-x-1/2 rounded-full px-3 py-1 text-[12px] shadow-card"
          >
            {t("chat.jumpToLatest")}
          </button>
        )}
      </div>
      {thread?.notice !== undefined && (
        <div role="status" className="mx-auto mb-2 flex w-full max-w-[820px] items-center gap-3 rounded-md bg-warn-weak px-3 py-2 text-[12px] text-warn">
          <span className="min-w-0 flex-1">{`${t("chat.softCapNotice")} ${thread.notice}`}</span>
          <button type="button" onClick={() => dismissChatNotice(threadId)} className="px-2 py-0.5 text-[12px]">
            {t("shell.banner.dismiss")}
          </button>
        </div>
      )}
      <div className="mx-auto w-full max-w-[820px] px-4 pb-1">{composer}</div>
    </ChatCanvas>
  );
}

const noItems: readonly ChatItem[] = Object.freeze([]);

function itemKey(item: ChatItem, index: number): string {
  if (item.kind === "row") return `r${String(item.row.seq)}`;
  if (item.kind === "local-error") return `e${item.at}-${index}`;
  return `l${index}`;
}

/** A typical entry's height with its gap, before it is measured. */
const itemEstimate = 96;

/** Which actions each item gets: the last operator message and what follows it may retry or grant. */
function itemActions({
  client,
  threadId,
  items,
  inFlight,
  pickerTitle,
}: {
  client: SidecarClient;
  threadId: string;
  items: readonly ChatItem[];
  inFlight: boolean;
  pickerTitle: string;
}): (index: number) => ChatItemActions {
  let lastOperator = -1;
  items.forEach((item, index) => {
    if (isOperatorItem(item)) lastOperator = index;
  });
  const onRetry = () => {
    if (!getChatThreadState(threadId)?.inFlight) void retryChatTurn(client, threadId);
  };
  const onEditCommit = (edited: string) => {
    if (edited.trim() !== "" && !getChatThreadState(threadId)?.inFlight) void retryChatTurn(client, threadId, edited);
  };
  const boundSeq = lastOperatorSeq(items);
  const onAllowWriteFolder =
    boundSeq === undefined
      ? undefined
      : (defaultPath?: string) => grantWriteFolder({ client, threadId, boundSeq, pickerTitle }, defaultPath);
  // Three shared objects, so an entry whose part did not change is not drawn again.
  const before: ChatItemActions = { busy: inFlight };
  const after: ChatItemActions = { busy: inFlight, onRetry, ...(onAllowWriteFolder ? { onAllowWriteFolder } : {}) };
  const last: ChatItemActions = { ...after, onEditCommit };
  return (index) => (index < lastOperator || lastOperator < 0 ? before : index === lastOperator ? last : after);
}

function LocalErrorLine({ item, onStartNewChat }: { item: ChatLocalErrorItem; onStartNewChat: (target: string) => void }) {
  const t = useTranslate();
  return (
    <p role="alert" className="px-6 text-center text-[12px] text-danger">
      {chatErrorText({ code: item.code, message: item.text }, t)}
      {item.code === "thread-ceiling-exhausted" && (
        <>
          {" "}
          <button
            type="button"
            onClick={() => onStartNewChat(item.retryTarget ?? supervisorTarget)}
            className="border-0 bg-transparent p-0 text-[12px] text-danger underline hover:bg-transparent hover:shadow-none"
          >
            {t("chat.error.startNewThread")}
          </button>
        </>
      )}
    </p>
  );
}

/** The chat's canvas image behind everything, lowered by 15% of its height while a thread is open. */
function ChatCanvas({ route, threadOpen, children }: { route: string; threadOpen: boolean; children: ReactNode }) {
  return (
    <section data-chat-route={route} className="relative flex min-h-0 flex-1 flex-col overflow-hidden rounded-lg">
      <img
        src={canvasUrl}
        alt=""
        aria-hidden
        className="pointer-events-none absolute inset-0 h-full w-full select-none object-fill"
        style={{ opacity: "var(--chat-canvas-alpha)", transform: threadOpen ? "translateY(15%)" : undefined }}
      />
      <div className="relative flex min-h-0 flex-1 flex-col pt-2">{children}</div>
    </section>
  );
}
