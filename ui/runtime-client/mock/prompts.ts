// What the runtime asks the user: pending approvals and questions. Answering one removes it, tells every
// listener through the event bus, and lets a chat turn that waits on it go on.

import { isPresent, type HandlerTable, type MockContext, type Params } from "./context";
import type { ApprovalFacts, PendingApproval } from "../types";
import { continueAfterApproval } from "./syntheticRun";

export type MockApproval = PendingApproval & { runId?: string; facts?: ApprovalFacts & { diff?: string } };

export type MockQuestionOption = { label: string; description?: string };

export type MockQuestion = {
  id: string;
  runId?: string;
  agentId?: string;
  question: string;
  options?: MockQuestionOption[];
  allowFreeform?: boolean;
};

export type MockPromptsState = {
  approvals: MockApproval[];
  questions: MockQuestion[];
  /** Ids of questions already answered, so a second answer is told apart from an unknown id. */
  answered: string[];
};

/** A chat turn waiting on one approval or question; it goes on with the answer when one arrives. */
export type PromptWaiter = (answer: { decision?: string; selectedIndex?: number; freeform?: string; by: string }) => void;

export function createPromptsState(): MockPromptsState {
  return { approvals: mockApprovals(), questions: [], answered: [] };
}

function byOf(params: Params): string {
  return typeof params.by === "string" && params.by !== "" ? params.by : "user:gui";
}

/** Settles an approval: removed from the pending list, `approval.resolved` emitted, its turn resumed. */
export function resolveApproval(ctx: MockContext, id: string, decision: string, by: string): boolean {
  const prompts = ctx.state.prompts;
  const approval = prompts.approvals.find((a) => a.id === id);
  if (!approval) return false;
  prompts.approvals = prompts.approvals.filter((a) => a !== approval);
  ctx.bus.emit({
    type: "approval.resolved",
    approvalId: id,
    decision,
    resolvedBy: by,
    agentId: approval.agentId,
    ...(approval.runId ? { runId: approval.runId } : {}),
  });
  ctx.waiters.get(id)?.({ decision, by });
  ctx.waiters.delete(id);
  continueAfterApproval(ctx, id, decision, by);
  return true;
}

/** Settles a question; without `selectedIndex` and `freeform` it is closed unanswered. */
export function answerQuestion(
  ctx: MockContext,
  id: string,
  answer: { selectedIndex?: number; freeform?: string },
  by: string,
): boolean {
  const prompts = ctx.state.prompts;
  const question = prompts.questions.find((q) => q.id === id);
  if (!question) return false;
  prompts.questions = prompts.questions.filter((q) => q !== question);
  prompts.answered.push(id);
  ctx.bus.emit({
    type: "question.answered",
    questionId: id,
    resolvedBy: by,
    ...(answer.selectedIndex !== undefined ? { selectedIndex: answer.selectedIndex } : {}),
    ...(answer.freeform !== undefined ? { freeform: answer.freeform } : {}),
  });
  ctx.waiters.get(id)?.({ ...answer, by });
  ctx.waiters.delete(id);
  return true;
}

function resolveQuestion(ctx: MockContext, params: Params) {
  const id = String(params.id);
  const prompts = ctx.state.prompts;
  if (prompts.answered.includes(id)) return { ok: false, error: `question ${id} was already answered` };
  const question = prompts.questions.find((q) => q.id === id);
  if (!question) return { ok: false, error: `no pending question ${id}` };
  const answer: { selectedIndex?: number; freeform?: string } = {};
  if (isPresent(params.selectedIndex)) {
    const index = Number(params.selectedIndex);
    if (!Number.isInteger(index) || index < 0 || index >= (question.options?.length ?? 0)) {
      return { ok: false, error: `selectedIndex ${String(params.selectedIndex)} is not an option of question ${id}` };
    }
    answer.selectedIndex = index;
  }
  if (typeof params.freeform === "string" && params.freeform.trim() !== "") {
    if (question.allowFreeform === false) return { ok: false, error: `question ${id} takes no free-text answer` };
    answer.freeform = params.freeform;
  }
  if (answer.selectedIndex === undefined && answer.freeform === undefined) {
    return { ok: false, error: "question.resolve needs selectedIndex or freeform" };
  }
  answerQuestion(ctx, id, answer, byOf(params));
  return { ok: true };
}

export function promptHandlers(ctx: MockContext): HandlerTable {
  const prompts = () => ctx.state.prompts;
  return {
    "approval.pending": () => prompts().approvals,
    "approval.resolve": (params) => {
      const id = String(params.id);
      const approval = prompts().approvals.find((a) => a.id === id);
      if (!approval) return { ok: false, error: `no pending approval ${id}` };
      const decision = String(params.decision);
      if (!approval.allowedDecisions.includes(decision)) {
        return { ok: false, error: `decision ${JSON.stringify(decision)} is not allowed for approval ${id}` };
      }
      resolveApproval(ctx, id, decision, byOf(params));
      return { ok: true };
    },
    "question.pending": () => prompts().questions,
    "question.resolve": (params) => resolveQuestion(ctx, params),
  };
}

function mockApprovals(): MockApproval[] {
  return [
    // The paper agent's first order, without facts: cards make them from the title and description.
    {
      id: "mock-approval-paper",
      agentId: "agent-paper",
      severity: "info",
      title: "Approve order.place",
      description: "BUY Yes $5 at 0.35 on \"Will monthly CPI print above 0.3%?\"",
      allowedDecisions: ["allow-once", "deny"],
    },
    {
      id: "mock-approval-1",
      agentId: "agent-macro",
      severity: "critical",
      title: "Approve order_place",
      description: "Buy Yes on the June rate-cut market.",
      facts: {
        action: "Buy",
        sizeUsd: 8,
        eventTitle: "Fed decision in June",
        question: "Will the Fed cut rates in June?",
        outcome: "Yes",
        limitPriceUsd: 0.41,
        probability: 0.52,
        rationale: "Futures pricing moved towards a cut after the last jobs report.",
      },
      allowedDecisions: ["allow-once", "allow-always", "deny"],
    },
    {
      id: "mock-approval-2",
      agentId: "agent-sports",
      severity: "warning",
      title: "Approve position_close",
      description: "Sell the derby position before kick-off.",
      facts: {
        action: "Sell",
        sizeUsd: 4.8,
        eventTitle: "City derby",
        question: "Does the home side win the derby?",
        outcome: "Yes",
        limitPriceUsd: 0.5,
        rationale: "Line-up news moved the price in our favour; take the gain.",
      },
      allowedDecisions: ["allow-once", "deny"],
    },
    {
      id: "mock-approval-3",
      agentId: "agent-macro",
      severity: "info",
      title: "Approve fs_write",
      description: "Save this round's notes to the workspace.",
      facts: {
        action: "Write file",
        path: "~/Tavrelin/workspace/notes/round.md",
        diff: "--- a/notes/round.md\n+++ b/notes/round.md\n@@ -1,2 +1,3 @@\n # Round notes\n-Nothing traded.\n+Bought Yes on the June cut at 0.38.\n+Watch the CPI print on Thursday.\n",
      },
      allowedDecisions: ["allow-once", "allow-always", "deny"],
    },
  ];
}
