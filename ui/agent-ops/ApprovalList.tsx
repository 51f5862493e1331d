// Pending approvals with Approve and Reject on each card; the card itself is the confirmation. A card's
// buttons stay disabled while its decision is in flight, so a double click never sends two.

import { Lightbulb } from "lucide-react";
import { useState } from "react";
import type { PendingApproval } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { agentLabel } from "../kit/format";
import { useTranslate, type CatalogKey } from "../kit/i18n";
import { EmptyState, NameInText, VenueChip } from "../kit/widgets";
import { approvalFactsOf } from "./approvalFacts";
import { ApprovalFactsView } from "./ApprovalFactsView";

export type ApprovalAgent = { agentId: string; name?: string | null; venue: string };
export type ApprovalDecision = "allow-once" | "deny";

type Feedback = "rejected" | "approvedPaper" | "approved";

const feedbackKeys: Record<Feedback, CatalogKey> = {
  rejected: "components2.approvalList.feedbackRejected",
  approvedPaper: "components2.approvalList.feedbackApprovedPaper",
  approved: "components2.approvalList.feedbackApproved",
};

const severityKeys: Record<string, CatalogKey> = {
  critical: "components2.approvalList.severityCritical",
  warning: "components2.approvalList.severityWarning",
  info: "components2.approvalList.severityInfo",
};

export type ApprovalListProps = {
  approvals: readonly PendingApproval[];
  agents: readonly ApprovalAgent[];
  onResolve: (id: string, decision: ApprovalDecision) => Promise<unknown>;
  filterAgentId?: string;
  showOnboardingHint?: boolean;
};

export function ApprovalList({ approvals, agents, onResolve, filterAgentId, showOnboardingHint }: ApprovalListProps) {
  const t = useTranslate();
  const [feedback, setFeedback] = useState<Feedback | null>(null);
  const [deciding, setDeciding] = useState<ReadonlySet<string>>(new Set());

  const shown = filterAgentId === undefined ? approvals : approvals.filter((a) => a.agentId === filterAgentId);
  const agentOf = (agentId: string) => agents.find((agent) => agent.agentId === agentId);

  const feedbackLine = feedback ? (
    <div role="status" className="text-[13px] text-ok">
      {t(feedbackKeys[feedback])}
    </div>
  ) : null;

  if (shown.length === 0) {
    const empty = <EmptyState>{t("components2.approvalList.empty")}</EmptyState>;
    // Deciding the last card empties the list; its feedback still says what became of it.
    return feedbackLine ? (
      <div className="flex flex-col gap-2">
        {feedbackLine}
        {empty}
      </div>
    ) : (
      empty
    );
  }

  async function decide(approval: PendingApproval, decision: ApprovalDecision) {
    setFeedback(null);
    setDeciding((ids) => new Set(ids).add(approval.id));
    try {
      await onResolve(approval.id, decision);
      const paper = agentOf(approval.agentId)?.venue === "paper";
      setFeedback(decision === "deny" ? "rejected" : paper ? "approvedPaper" : "approved");
    } catch {
      // The card stays until the host's next poll; the user can try again.
    } finally {
      setDeciding((ids) => {
        const next = new Set(ids);
        next.delete(approval.id);
        return next;
      });
    }
  }

  const firstAgent = agentOf(shown[0]!.agentId);
  const tip = showOnboardingHint === true && firstAgent?.venue === "paper";

  return (
    <div className="flex flex-col gap-2">
      {tip ? (
        <div className="rounded-[10px] border border-line bg-accent-weak px-3 py-2 text-[13px]">
          {/* An icon, not the emoji: without an emoji font (common on Linux) the emoji draws as an empty box. */}
          <Lightbulb aria-hidden="true" className="mr-1 inline-block h-[14px] w-[14px] align-[-2px] text-accent" />
          <strong>{t("components2.approvalList.tipLabel")}</strong>
          {t("components2.approvalList.tipBefore")}
          <NameInText name={agentLabel(firstAgent)} className="font-mono" />
          {t("components2.approvalList.tipAfter")}
        </div>
      ) : null}
      {feedbackLine}
      <ul className="m-0 flex list-none flex-col gap-2 p-0">
        {shown.map((approval) => {
          const agent = agentOf(approval.agentId);
          const severity = severityKeys[approval.severity] ? t(severityKeys[approval.severity]!) : String(approval.severity);
          const busy = deciding.has(approval.id);
          return (
            <li
              key={approval.id}
              data-approval-id={approval.id}
              className="flex items-start gap-3 rounded-[12px] border border-line bg-surface px-3 py-2.5"
            >
              <span
                role="img"
                aria-label={severity}
                title={severity}
                className={mergeClasses(
                  "mt-0.5 inline-flex h-[18px] w-[18px] shrink-0 items-center justify-center rounded-full text-[11px] font-bold",
                  approval.severity === "critical" ? "bg-danger-weak text-danger" : "bg-ok-weak text-ok",
                )}
              >
                !
              </span>
              <div className="flex min-w-0 flex-1 flex-col gap-1 text-[13px]">
                <ApprovalFactsView facts={approvalFactsOf(approval)} />
                <div className="flex items-center gap-2">
                  {agent ? <VenueChip venue={agent.venue} /> : null}
                  <bdi className="min-w-0 truncate font-mono text-[12px] text-muted" title={agent ? agentLabel(agent) : approval.agentId}>
                    {agent ? agentLabel(agent) : approval.agentId}
                  </bdi>
                </div>
              </div>
              <div className="flex shrink-0 gap-2">
                <button type="button" className="allow" disabled={busy} onClick={() => void decide(approval, "allow-once")}>
                  {t("components2.approvalList.approve")}
                </button>
                <button type="button" className="deny" disabled={busy} onClick={() => void decide(approval, "deny")}>
                  {t("components2.approvalList.reject")}
                </button>
              </div>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
