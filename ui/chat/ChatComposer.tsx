// The composer box of the thread view: the growing text box, and along its bottom edge the target pill,
// the approval-mode menu, the credit chip and the send or stop button. The "@" picker opens above it.

import { Plus, Square } from "lucide-react";
import { useLayoutEffect, useRef, type KeyboardEvent, type RefObject } from "react";
import { creditTotalUusd, formatCreditsCompact } from "../kit/format";
import { useLocale, useTranslate } from "../kit/i18n";
import type { CreditSnapshot } from "../kit/state/shellState";
import { ApprovalModeMenu } from "./ApprovalModeMenu";
import sendIconUrl from "./assets/chat-send.svg";
import { ChatTargetPicker } from "./ChatTargetPicker";
import { supervisorTarget, type ChatAgent } from "./chatThreadView";

export type PickerSource = "composer" | "pill";

export type ChatComposerProps = {
  text: string;
  onTextChange: (text: string) => void;
  onSend: () => void;
  onStop: () => void;
  inFlight: boolean;
  /** A send of this screen is still pending. */
  sending: boolean;
  target: string;
  targetLabel: string;
  agents: readonly ChatAgent[];
  picker: PickerSource | null;
  onPickerChange: (picker: PickerSource | null) => void;
  onPickTarget: (source: PickerSource, target: string) => void;
  /** The approval mode, once the runtime has told it. */
  autoApprove: boolean | undefined;
  onPickMode: (auto: boolean) => void;
  credit: CreditSnapshot | null;
  onAddCredit: () => void;
  textRef: RefObject<HTMLTextAreaElement>;
};

const minTextHeightPx = 94;
const maxTextHeightPx = 280;

export function ChatComposer(props: ChatComposerProps) {
  const t = useTranslate();
  const { text, inFlight, picker, onPickerChange, textRef } = props;
  const box = useRef<HTMLDivElement>(null);
  const pill = useRef<HTMLDivElement>(null);

  // The text box grows with its content; past its ceiling it scrolls.
  useLayoutEffect(() => {
    const area = textRef.current;
    if (!area) return;
    area.style.height = "auto";
    area.style.height = `${Math.min(maxTextHeightPx, Math.max(minTextHeightPx, area.scrollHeight))}px`;
  }, [text, textRef]);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    // Enter that confirms an input method's composition is not a send.
    if (event.key !== "Enter" || event.shiftKey || event.nativeEvent.isComposing) return;
    event.preventDefault();
    props.onSend();
  };

  const closePicker = () => onPickerChange(null);
  const blank = text.trim() === "";

  return (
    <div ref={box} className="relative w-full rounded-xl border border-line-strong bg-surface shadow-soft focus-within:border-accent">
      <ChatTargetPicker
        open={picker === "composer"}
        agents={props.agents}
        onPick={(target) => props.onPickTarget("composer", target)}
        onClose={closePicker}
        within={box}
      />
      <textarea
        ref={textRef}
        value={text}
        disabled={inFlight}
        placeholder={t("chat.composerPlaceholder")}
        aria-label={t("chat.composerPlaceholder")}
        onChange={(event) => {
          const value = event.currentTarget.value;
          props.onTextChange(value);
          if (value === "@") onPickerChange("composer");
        }}
        onKeyDown={onKeyDown}
        style={{ minHeight: minTextHeightPx }}
        className="block w-full resize-none rounded-t-xl border-0 bg-transparent px-4 pb-1 pt-3.5 text-[14px] leading-relaxed text-text outline-none placeholder:text-muted focus-visible:shadow-none disabled:opacity-60"
      />
      <div className="flex items-center gap-2 px-3 pb-2.5 pt-1">
        <div ref={pill} className="relative">
          <button
            type="button"
            title={props.target}
            aria-haspopup="listbox"
            aria-expanded={picker === "pill"}
            onClick={() => onPickerChange(picker === "pill" ? null : "pill")}
            className={`inline-flex h-7 max-w-[160px] items-center rounded-full px-2.5 py-0 font-mono text-[11px] font-semibold uppercase tracking-[0.5px] ${
              props.target === supervisorTarget
                ? "border-transparent bg-accent-weak text-accent"
                : "border-line bg-transparent text-text-2"
            }`}
          >
            <span className="truncate">{props.targetLabel}</span>
          </button>
          <ChatTargetPicker
            open={picker === "pill"}
            agents={props.agents}
            onPick={(target) => props.onPickTarget("pill", target)}
            onClose={closePicker}
            within={pill}
          />
        </div>
        {props.autoApprove !== undefined && <ApprovalModeMenu auto={props.autoApprove} onPick={props.onPickMode} />}
        <div className="ml-auto flex items-center gap-2">
          {props.credit && <CreditChip credit={props.credit} onAdd={props.onAddCredit} />}
          {inFlight ? (
            <button
              type="button"
              aria-label={t("chat.stop")}
              title={t("chat.stop")}
              onClick={props.onStop}
              className="inline-flex h-8 w-8 items-center justify-center rounded-full border-0 bg-black p-0 hover:bg-black"
            >
              <Square size={11} fill="#fff" stroke="#fff" aria-hidden />
            </button>
          ) : (
            <button
              type="button"
              aria-label={t("chat.send")}
              title={t("chat.send")}
              disabled={blank || props.sending}
              onClick={props.onSend}
              className="inline-flex h-8 w-8 items-center justify-center rounded-full border-0 bg-transparent p-0 hover:bg-transparent hover:shadow-none disabled:opacity-35"
            >
              <img src={sendIconUrl} alt="" width={32} height={32} />
            </button>
          )}
        </div>
      </div>
    </div>
  );
}

function CreditChip({ credit, onAdd }: { credit: CreditSnapshot; onAdd: () => void }) {
  const t = useTranslate();
  const locale = useLocale();
  const spent = formatCreditsCompact(credit.spentUusd, locale);
  const total = formatCreditsCompact(creditTotalUusd(credit.spentUusd, credit.balanceUusd), locale);
  return (
    <span className="inline-flex items-center gap-1.5 text-[11px] text-muted">
      <span data-testid="credit-chip" className="whitespace-nowrap font-mono">
        {`${spent} / ${total} ${t("chat.credit.unitSuffix")}`}
      </span>
      <button
        type="button"
        aria-label={t("chat.credit.add")}
        title={t("chat.credit.addTitle")}
        onClick={onAdd}
        className="inline-flex h-5 w-5 items-center justify-center rounded-full border-line p-0 text-muted"
      >
        <Plus size={11} aria-hidden />
      </button>
    </span>
  );
}
