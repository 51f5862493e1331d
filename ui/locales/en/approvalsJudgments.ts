declare module "../catalogKey" {
  interface EnglishCatalogGroups {
    approvalsJudgments: typeof import("./approvalsJudgments").default;
  }
}

export default {
  "components2.approvalList.empty": "Nothing waiting. Orders that need your approval appear here.",
  "components2.approvalList.tipLabel": "Tip: ",
  "components2.approvalList.tipBefore": "This is the first order ",
  "components2.approvalList.tipAfter": " wants to place. It only fills on paper after you approve, and you can reject anytime — no real money involved.",
  "components2.approvalList.feedbackRejected": "Rejected — the agent won't go ahead with it.",
  "components2.approvalList.feedbackApprovedPaper": "Approved — it goes ahead on paper, no real money involved.",
  "components2.approvalList.feedbackApproved": "Approved — the agent goes ahead.",
  "components2.approvalList.severityCritical": "critical",
  "components2.approvalList.severityWarning": "warning",
  "components2.approvalList.severityInfo": "info",
  "components2.approvalList.approve": "Approve",
  "components2.approvalList.reject": "Reject",
  "components2.judgmentRow.verdictTitleOpen": "The agent traded this market.",
  "components2.judgmentRow.verdictTitlePass": "The agent looked at this market and decided not to trade.",
  "components2.judgmentRow.cited": "cited",
  "components2.judgmentRow.sources": "sources",
};
