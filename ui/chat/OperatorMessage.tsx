// The operator's own message: a bubble at the right with its tools, or, on the last message, a text
// area in which it is edited and sent again.

import { Pencil } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { formatRelativeTime } from "../kit/format";
import { useTranslate } from "../kit/i18n";
import type { ChatItemActions } from "./chatTypes";
import { CopyButton, HoverTools, RetryButton, iconButtonClass } from "./messageTools";

export type OperatorMessageProps = { text: string; at?: number; actions: ChatItemActions };

export function OperatorMessage({ text, at, actions }: OperatorMessageProps) {
  const t = useTranslate();
  const [draft, setDraft] = useState<string | null>(null);
  const { onEditCommit, onRetry, busy } = actions;
  // Edit mode exists only while the message may be edited.
  const editing = draft !== null && onEditCommit !== undefined;

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter that confirms an input method's composition is not a commit.
    if (event.nativeEvent.isComposing) return;
    if (event.key === "Escape") {
      event.preventDefault();
      setDraft(null);
    } else if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      const edited = event.currentTarget.value.trim();
      setDraft(null);
      if (edited !== "") onEditCommit?.(edited);
    }
  };

  return (
    <div className="group flex flex-col items-end gap-1">
      {editing ? (
        <textarea
          autoFocus
          value={draft}
          aria-label={t("chat.msg.edit")}
          onChange={(event) => setDraft(event.currentTarget.value)}
          onKeyDown={onKeyDown}
          rows={Math.min(8, Math.max(2, draft.split("\n").length))}
          className="w-[70%] min-w-[40%] max-w-[70%] resize-none rounded-lg border border-accent bg-surface px-3 py-2 text-[14px] leading-relaxed text-text outline-none"
        />
      ) : (
        <div className="max-w-[70%] whitespace-pre-wrap break-words rounded-lg rounded-br-sm bg-accent-weak px-3.5 py-2 text-[14px] leading-relaxed text-text">
          {text}
        </div>
      )}
      <HoverTools>
        {at !== undefined && <span className="px-1">{formatRelativeTime(at)}</span>}
        {onRetry && <RetryButton onRetry={onRetry} busy={busy} />}
        {onEditCommit && (
          <button
            type="button"
            aria-label={t("chat.msg.edit")}
            title={t("chat.msg.edit")}
            disabled={busy}
            onClick={() => setDraft(text)}
            className={iconButtonClass}
          >
            <Pencil size={13} aria-hidden />
          </button>
        )}
        <CopyButton text={text} />
      </HoverTools>
    </div>
  );
}
