// A question the agent asks inside a conversation: its options and, unless the runtime says otherwise,
// a free-text answer. The card waits for the runtime's `question.answered` to show its answered line.

import { CircleQuestionMark } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { useTranslate } from "../kit/i18n";
import { errorText } from "../kit";
import { answeredByGui, textField } from "./cardFields";
import type { QuestionCardState } from "./chatTypes";
import type { SidecarClient } from "../runtime-client/sidecarClient";

export type QuestionCardClient = Pick<SidecarClient, "resolveQuestion">;

type Option = { index: number; label: string; description?: string };

/** The options with a text label, each keeping its place in the runtime's list (the answer's index). */
function optionsOf(request: unknown): Option[] {
  const raw = typeof request === "object" && request !== null ? (request as { options?: unknown }).options : undefined;
  if (!Array.isArray(raw)) return [];
  return raw.flatMap((entry, index): Option[] => {
    const label = textField(entry, "label");
    if (label === undefined) return [];
    const description = textField(entry, "description");
    return [{ index, label, ...(description !== undefined ? { description } : {}) }];
  });
}

function answerText(answered: NonNullable<QuestionCardState["answered"]>, options: Option[]): string | undefined {
  const index = typeof answered.selectedIndex === "number" ? answered.selectedIndex : undefined;
  // An empty free text is no answer.
  const freeform = typeof answered.freeform === "string" && answered.freeform !== "" ? answered.freeform : undefined;
  if (index === undefined) return freeform;
  const chosen = options.find((option) => option.index === index)?.label ?? `#${index}`;
  return freeform ? `${chosen} — ${freeform}` : chosen;
}

type Answer = { selectedIndex: number } | { freeform: string };

export function ChatQuestionCard({ card, client }: { card: QuestionCardState; client: QuestionCardClient }) {
  const t = useTranslate();
  const [text, setText] = useState("");
  const [answering, setAnswering] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const options = optionsOf(card.request);

  if (card.answered) {
    const answer = answerText(card.answered, options);
    return (
      <p className="text-[12px] text-muted">
        {answer === undefined
          ? t("chat.question.noAnswer", { by: card.answered.resolvedBy })
          : t("chat.question.answeredLine", { answer })}
      </p>
    );
  }

  const allowFreeform = (card.request as { allowFreeform?: unknown }).allowFreeform !== false;
  const question = textField(card.request, "question");

  const answer = async (given: Answer) => {
    setAnswering(true);
    setError(null);
    let reply: unknown;
    try {
      reply = await client.resolveQuestion(card.questionId, given, answeredByGui);
    } catch (failure) {
      setAnswering(false);
      setError(errorText(failure));
      return;
    }
    // Only an accepted answer keeps the card waiting for the runtime's `question.answered`.
    if ((reply as { ok?: unknown } | null)?.ok === true) return;
    setAnswering(false);
    setError(textField(reply, "error") ?? null);
  };

  const sendText = () => {
    const trimmed = text.trim();
    if (trimmed === "" || answering) return;
    void answer({ freeform: trimmed });
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
    event.preventDefault();
    sendText();
  };

  return (
    <div className="flex flex-col gap-2.5 rounded-md border border-line border-l-[3px] border-l-accent bg-surface px-3.5 py-3">
      <div className="flex items-center gap-2">
        <CircleQuestionMark role="img" aria-label={t("chat.question.pending")} data-icon="question" className="h-4 w-4 shrink-0 text-accent" />
        <strong className="text-[13px] text-text">{t("chat.question.pending")}</strong>
      </div>
      {question !== undefined && <p className="whitespace-pre-wrap break-words text-[14px] text-text">{question}</p>}
      {error !== null && (
        <p role="alert" className="text-[12px] text-danger">
          {t("chat.question.answerError", { error })}
        </p>
      )}
      {options.length > 0 && (
        <div className="flex flex-col gap-1.5">
          {options.map((option) => (
            <button
              key={option.index}
              type="button"
              disabled={answering}
              onClick={() => void answer({ selectedIndex: option.index })}
              className="flex flex-col items-start gap-0.5 text-left disabled:opacity-50"
            >
              <span className="font-medium">{option.label}</span>
              {option.description !== undefined && <span className="text-[12px] text-muted">{option.description}</span>}
            </button>
          ))}
        </div>
      )}
      {allowFreeform && (
        <div className="flex items-center gap-2">
          <input
            value={text}
            disabled={answering}
            placeholder={t("chat.question.freeformPlaceholder")}
            onChange={(event) => setText(event.currentTarget.value)}
            onKeyDown={onKeyDown}
            className="min-w-0 flex-1 rounded-sm border border-line-strong bg-surface px-2.5 py-1.5 text-[13px] text-text outline-none focus:border-accent disabled:opacity-60"
          />
          <button
            type="button"
            disabled={answering || text.trim() === ""}
            onClick={sendText}
            className="primary px-3 py-1.5 text-[12px] disabled:opacity-50"
          >
            {t("chat.question.send")}
          </button>
        </div>
      )}
    </div>
  );
}
