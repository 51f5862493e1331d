// The agent pieces the chat shows inside its messages and approval cards.

export { AgentSummary } from "./AgentSummary";
export { ApprovalFactsView } from "./ApprovalFactsView";
export { approvalFactsOf } from "./approvalFacts";
