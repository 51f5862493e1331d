// An action an agent wants to take during a chat turn, allowed or denied by the user from inside the
// conversation. After an accepted answer the card waits for the runtime's `approval.resolved`.

import { useState } from "react";
import { ApprovalFactsView, approvalFactsOf } from "../agent-ops";
import type { SidecarClient } from "../runtime-client/sidecarClient";
import { useTranslate } from "../kit/i18n";
import { answeredByGui, recordField, textField } from "./cardFields";
import type { ApprovalCardState } from "./chatTypes";

export type ApprovalCardClient = Pick<SidecarClient, "resolveApproval">;

const severityLooks: Record<string, { border: string; marker: string }> = {
  critical: { border: "border-l-danger", marker: "⛔" },
  warning: { border: "border-l-warn", marker: "⚠" },
};
const plainLook = { border: "border-l-line-strong", marker: "•" };

export function ChatApprovalCard({ card, client }: { card: ApprovalCardState; client: ApprovalCardClient }) {
  const t = useTranslate();
  const [answering, setAnswering] = useState(false);

  if (card.resolved) {
    return (
      <p className="text-[12px] text-muted">
        {t("chat.approval.resolvedLine", { decision: card.resolved.decision, by: card.resolved.resolvedBy })}
      </p>
    );
  }

  const { request } = card;
  const severity = textField(request, "severity");
  const look = (severity !== undefined && severityLooks[severity]) || plainLook;
  const title = textField(request, "title");
  const description = textField(request, "description");
  const diff = textField(recordField(request, "facts"), "diff");

  const answer = async (decision: "allow-once" | "deny") => {
    setAnswering(true);
    try {
      const reply = await client.resolveApproval(card.approvalId, decision, answeredByGui);
      // A refusal in the answer itself leaves the card open, as a failed call does.
      if ((reply as { ok?: unknown } | null)?.ok === false) setAnswering(false);
    } catch {
      setAnswering(false);
    }
  };

  return (
    <div
      data-severity={severity}
      className={`flex flex-col gap-2.5 rounded-md border border-line border-l-[3px] bg-surface px-3.5 py-3 ${look.border}`}
    >
      <div className="flex items-center gap-2">
        <span role="img" aria-label={t("chat.approval.pending")}>
          {look.marker}
        </span>
        {title !== undefined && <strong className="text-[13px] text-text">{title}</strong>}
      </div>
      {description !== undefined && <p className="whitespace-pre-wrap break-words text-[13px] text-text-2">{description}</p>}
      <ApprovalFactsView facts={approvalFactsOf({ title, description, facts: recordField(request, "facts") })} />
      {diff !== undefined && (
        <pre
          data-testid="approval-diff"
          className="m-0 max-h-[384px] overflow-auto whitespace-pre rounded-sm bg-surface-2 p-2.5 font-mono text-[11px] leading-snug text-text-2"
        >
          {diff}
        </pre>
      )}
      <div className="flex gap-2">
        <button type="button" disabled={answering} onClick={() => void answer("allow-once")} className="allow px-3 py-1 text-[12px] disabled:opacity-50">
          {t("chat.approval.allow")}
        </button>
        <button type="button" disabled={answering} onClick={() => void answer("deny")} className="deny px-3 py-1 text-[12px] disabled:opacity-50">
          {t("chat.approval.deny")}
        </button>
      </div>
    </div>
  );
}
