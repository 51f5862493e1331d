// One conversation entry of the thread view: the operator's messages, the assistant's replies with
// their token usage, refused file writes as write-root cards and other runtime rows as quiet notes.
// Tool rows are otherwise not shown. Everything from the runtime stays React text.

import { memo } from "react";
import { AgentSummary } from "../agent-ops";
import { formatRelativeTime } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import type { ChatItemActions, ChatLocalOperatorItem, ChatRowItem } from "./chatTypes";
export type { ChatItemActions } from "./chatTypes";
import { FsWriteRefusalCard } from "./FsWriteRefusalCard";
import { parseFsWriteRefusal } from "./fsWriteRefusal";
import { CopyButton, HoverTools, RetryButton } from "./messageTools";
import { OperatorMessage } from "./OperatorMessage";

/** Lines of a reply shown before its show-all control. */
export const replyClampLines = 30;

export type ChatMessageItemProps = { item: ChatRowItem | ChatLocalOperatorItem; actions: ChatItemActions };

// Memoised: typing in the composer redraws the thread screen, not every entry of its history.
export const ChatMessageItem = memo(function ChatMessageItem({ item, actions }: ChatMessageItemProps) {
  if (item.kind === "local-operator") return <OperatorMessage text={item.text} at={item.at} actions={actions} />;
  const { row } = item;
  const content = typeof row.content === "string" ? row.content : "";
  const createdAt = typeof row.createdAt === "number" ? row.createdAt : undefined;
  switch (row.role) {
    case "operator":
      return <OperatorMessage text={content} {...(createdAt !== undefined ? { at: createdAt } : {})} actions={actions} />;
    case "tool": {
      const refusal = parseFsWriteRefusal(row);
      if (!refusal || !actions.onAllowWriteFolder) return null;
      return <FsWriteRefusalCard refusal={refusal} onAllow={actions.onAllowWriteFolder} busy={actions.busy} />;
    }
    case "assistant":
      return <AssistantReply item={item} content={content} createdAt={createdAt} actions={actions} />;
    default:
      return <p className="px-6 text-center text-[12px] text-muted">{content}</p>;
  }
});

function AssistantReply({
  item,
  content,
  createdAt,
  actions,
}: {
  item: ChatRowItem;
  content: string;
  createdAt: number | undefined;
  actions: ChatItemActions;
}) {
  const t = useTranslate();
  return (
    <div className="group flex flex-col gap-1">
      <div className="break-words text-[14px] leading-relaxed text-text">
        <AgentSummary text={content} clampLines={replyClampLines} />
      </div>
      <div className="flex min-h-6 items-center gap-2 text-[11px] text-muted">
        {item.usage && <span>{t("chat.usageFooter", { in: item.usage.inputTokens, out: item.usage.outputTokens })}</span>}
        <HoverTools>
          <CopyButton text={content} />
          {actions.onRetry && <RetryButton onRetry={actions.onRetry} busy={actions.busy} />}
          {createdAt !== undefined && <span className="px-1">{formatRelativeTime(createdAt)}</span>}
        </HoverTools>
      </div>
    </div>
  );
}
