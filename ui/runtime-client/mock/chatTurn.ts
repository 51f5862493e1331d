// The synthetic chat turn played over the mock event bus. A message that begins with "/mock approval",
// "/mock question" or "/mock write" plays a scripted turn instead: one that waits for an approval, one
// that asks a question, or one that writes a file (refused outside the write roots).

import type { MockContext } from "./context";
import type { MockChatThread } from "./chat";
import { answerQuestion, resolveApproval, type MockApproval, type MockQuestion, type PromptWaiter } from "./prompts";

export type TurnInFlight = { runId: string; timers: unknown[]; waitingOn?: { kind: "approval" | "question"; id: string } };

const replyTail = "— streamed over the synthetic event bridge.";
export const writeRootRefusalMarker = "is outside every configured write root (";
const defaultWritePath = "~/Documents/tavrelin-notes.md";
const abortedBy = "runtime:turn-aborted";
const refusedWritePauseMs = 2_600;

/** The three pieces of the streamed reply; joined they are the reply itself. */
export function mockReplyPieces(text: string): [string, string, string] {
  const quoted = `"${Array.from(text).slice(0, 80).join("")}"`;
  return ["Mock reply ", `to: ${quoted} `, replyTail];
}

type Script = { kind: "plain" } | { kind: "approval" } | { kind: "question" } | { kind: "write"; path: string };

function scriptOf(text: string): Script {
  const match = /^\/mock (approval|question|write)(?:\s+([\s\S]*))?$/.exec(text.trim());
  if (!match) return { kind: "plain" };
  if (match[1] === "write") return { kind: "write", path: match[2]?.trim() || defaultWritePath };
  return match[1] === "approval" ? { kind: "approval" } : { kind: "question" };
}

/** Whether the path lies inside one of the roots; a path that climbs with ".." never does. */
export function insideWriteRoot(path: string, roots: readonly string[]): boolean {
  if (path.split(/[\\/]/).includes("..")) return false;
  return roots.some((root) => {
    const base = root.replace(/[\\/]+$/, "");
    return path === base || path.startsWith(`${base}/`);
  });
}

/** Starts a turn on the thread and returns at once; its events follow on timers. */
export function mockChatTurn(ctx: MockContext, thread: MockChatThread, text: string): void {
  const { bus, clock } = ctx;
  const runId = `mock-chat-run-${ctx.nextSeq()}`;
  const pieces = mockReplyPieces(text);
  const reply = pieces.join("");
  const agentId = thread.target;
  const toolCallId = `${runId}-t1`;
  const turn: TurnInFlight = { runId, timers: [] };
  ctx.state.chat.turns.set(thread.threadId, turn);
  // The message names its turn, so a turn a restart cut short can be found in the history afterwards.
  const asked = thread.rows.at(-1);
  if (asked?.role === "operator") asked.runId = runId;
  // Every step is a timer of the turn, counted from `from`, so that chat.stop cancels what is left.
  const at = (from: number, ms: number, step: () => void) =>
    turn.timers.push(clock.setTimeout(step, Math.max(0, from + ms - clock.now())));
  const started = clock.now();

  const streamAndFinish = (from: number) => {
    pieces.forEach((piece, i) => at(from, 150 * i, () => bus.emit({ type: "message.delta", agentId, runId, text: piece })));
    at(from, 550, () => {
      ctx.state.chat.turns.delete(thread.threadId);
      const now = clock.now();
      thread.rows.push({ sessionId: thread.sessionId, seq: ctx.nextSeq(), role: "assistant", content: reply, runId, createdAt: now });
      thread.updatedAt = now;
      thread.spentToday += 900;
      bus.emit({
        type: "chat.turn.finished",
        agentId,
        runId,
        threadId: thread.threadId,
        sessionId: thread.sessionId,
        outcome: "completed",
        text: reply,
        usage: { inputTokens: 812, outputTokens: 88, calls: 1 },
      });
    });
  };

  const waitFor = (kind: "approval" | "question", id: string, resume: PromptWaiter) => {
    turn.waitingOn = { kind, id };
    ctx.waiters.set(id, (answer) => {
      delete turn.waitingOn;
      resume(answer);
    });
  };

  bus.emit({ type: "chat.turn.started", agentId, runId, threadId: thread.threadId, sessionId: thread.sessionId });
  const script = scriptOf(text);

  if (script.kind === "plain") {
    at(started, 150, () =>
      bus.emit({ type: "tool.start", agentId, runId, toolCallId, tool: "fleet.status", summary: "read fleet status" }),
    );
    at(started, 300, () => bus.emit({ type: "tool.end", agentId, runId, toolCallId, ok: true, output: { agents: 2 } }));
    streamAndFinish(started + 450);
    return;
  }

  if (script.kind === "approval") {
    const input = { marketId: "0xmkt-fed-june", outcome: "Yes", sizeUsd: 5, limitPriceUsd: 0.41 };
    at(started, 150, () =>
      bus.emit({ type: "tool.start", agentId, runId, toolCallId, tool: "order.place", summary: "place an order", input }),
    );
    at(started, 300, () => {
      const approval: MockApproval = {
        id: `${runId}-a1`,
        runId,
        agentId,
        severity: "warning",
        title: "Approve order_place",
        description: "Buy Yes on the June rate-cut market for $5.00.",
        facts: {
          action: "Buy",
          sizeUsd: 5,
          question: "Will the Fed cut rates in June?",
          outcome: "Yes",
          limitPriceUsd: 0.41,
          diff: "--- exposure\n+++ exposure\n-  0xmkt-fed-june Yes  $6.60\n+  0xmkt-fed-june Yes  $11.60\n",
        },
        allowedDecisions: ["allow-once", "deny"],
      };
      ctx.state.prompts.approvals.push(approval);
      const { id, title, description, severity, facts } = approval;
      bus.emit({ type: "approval.requested", agentId, runId, approvalId: id, title, description, severity, facts });
      waitFor("approval", id, ({ decision }) => {
        const allowed = decision !== "deny";
        const now = clock.now();
        at(now, 0, () =>
          bus.emit({
            type: "tool.end",
            agentId,
            runId,
            toolCallId,
            ok: allowed,
            summary: allowed ? "order placed" : "order denied by the user",
            output: allowed ? { state: "submitted", decision } : { error: "denied", decision },
          }),
        );
        streamAndFinish(now + 150);
      });
    });
    return;
  }

  if (script.kind === "question") {
    at(started, 150, () => {
      const question: MockQuestion = {
        id: `${runId}-q1`,
        runId,
        agentId,
        question: "Which market should I look at first?",
        options: [
          { label: "The June rate cut", description: "Fed decision in June" },
          { label: "Bitcoin above $150k" },
        ],
        allowFreeform: true,
      };
      ctx.state.prompts.questions.push(question);
      const { id, ...fields } = question;
      bus.emit({ type: "question.asked", ...fields, questionId: id });
      waitFor("question", id, () => streamAndFinish(clock.now() + 150));
    });
    return;
  }

  const { path } = script;
  at(started, 150, () =>
    bus.emit({ type: "tool.start", agentId, runId, toolCallId, tool: "fs.write", summary: `write ${path}`, input: { path } }),
  );
  at(started, 300, () => {
    // The roots are read when the write runs, so a folder granted meanwhile counts.
    const roots = [ctx.state.settings.workspace, ...ctx.state.settings.extraWriteRoots];
    const allowed = insideWriteRoot(path, roots);
    const payload = allowed
      ? { path, bytesWritten: 512 }
      : { path, error: `${path} ${writeRootRefusalMarker}${roots.join(", ")})` };
    thread.rows.push({
      sessionId: thread.sessionId,
      seq: ctx.nextSeq(),
      role: "tool",
      content: allowed ? `wrote ${path}` : `refused to write ${path}`,
      runId,
      createdAt: clock.now(),
      toolName: "fs.write",
      toolPayload: JSON.stringify(payload),
    });
    bus.emit({ type: "tool.end", agentId, runId, toolCallId, ok: allowed, output: payload });
    // After a refusal the turn goes on past one history poll of the thread view (2 s), as an agent that
    // thinks about the refusal would, so the refused row reaches the open thread while the turn runs.
    streamAndFinish(clock.now() + (allowed ? 150 : refusedWritePauseMs));
  });
}

/** Cancels what is left of a turn; an approval or question it waits on is closed unanswered. */
export function cancelChatTurn(ctx: MockContext, turn: TurnInFlight): void {
  for (const timer of turn.timers) ctx.clock.clearTimeout(timer);
  const waiting = turn.waitingOn;
  if (!waiting) return;
  ctx.waiters.delete(waiting.id);
  if (waiting.kind === "approval") resolveApproval(ctx, waiting.id, "deny", abortedBy);
  else answerQuestion(ctx, waiting.id, {}, abortedBy);
}
