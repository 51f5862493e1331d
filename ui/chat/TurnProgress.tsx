// The progress line of a running turn: the reply streamed so far and a ticking, softly pulsing
// "thinking" line, or the "queued" line of a turn the runtime has not started yet.

import { useEffect, useState } from "react";
import { useTranslate } from "../kit/i18n";
import { elapsedText } from "./chatThreadView";
import type { PendingTurn } from "./chatTypes";
import "./chat.css";

const tickMs = 1000;

/** The current time, refreshed every second while the caller is mounted. */
function useNowTicking(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), tickMs);
    return () => window.clearInterval(timer);
  }, []);
  return now;
}

function ElapsedLine({ labelKey, since }: { labelKey: "chat.thinking" | "chat.queued"; since: number }) {
  const t = useTranslate();
  const now = useNowTicking();
  return (
    <p data-testid="turn-progress" className="chat-turn-pulse text-[12px] text-muted">
      {`${t(labelKey)} ${elapsedText(since, now)}`}
    </p>
  );
}

export function PendingTurnView({ turn }: { turn: PendingTurn }) {
  return (
    <div className="flex flex-col gap-1.5">
      {turn.delta !== "" && <p className="whitespace-pre-wrap break-words text-[14px] leading-relaxed text-text">{turn.delta}</p>}
      <ElapsedLine labelKey="chat.thinking" since={turn.startedAt} />
    </div>
  );
}

export function QueuedTurnView({ since }: { since: number }) {
  return <ElapsedLine labelKey="chat.queued" since={since} />;
}
