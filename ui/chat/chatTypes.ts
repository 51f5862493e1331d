// The chat's records. Everything here is built by the runtime or by the store and never mutated once
// a reader can hold it: every change makes new objects for what it changes.

import type { ChatRow } from "../runtime-client/types";

// The runtime's own records of threads and rows, kept under the chat's names for its readers.
export type { ChatRow, ChatThreadSummary } from "../runtime-client/types";

export type ChatUsage = { inputTokens: number; outputTokens: number };

export type ChatErrorCode =
  | "turn-in-flight"
  | "thread-ceiling-exhausted"
  | "target-ceiling-exhausted"
  | "thread-target-mismatch";

export type ChatRowItem = { kind: "row"; row: ChatRow; usage?: ChatUsage };
export type ChatLocalOperatorItem = { kind: "local-operator"; text: string; at: number };
export type ChatLocalErrorItem = {
  kind: "local-error";
  /** Null for an error the chat does not recognise. */
  code: ChatErrorCode | null;
  text: string;
  at: number;
  /** Only with `thread-ceiling-exhausted`: the target the failed send used. */
  retryTarget?: string;
};
export type ChatItem = ChatRowItem | ChatLocalOperatorItem | ChatLocalErrorItem;

export type ToolCallView = {
  toolCallId: string;
  tool: string;
  summary: string;
  input: unknown;
  done: boolean;
  ok?: boolean;
  output?: unknown;
};

/** The turn that is streaming on a thread. */
export type PendingTurn = {
  runId: string;
  delta: string;
  tools: readonly ToolCallView[];
  startedAt: number;
};

export type ChatThreadState = {
  /** True once a history load has finished. */
  hydrated: boolean;
  items: readonly ChatItem[];
  /** True while a turn is queued or streaming. */
  inFlight: boolean;
  pendingTurn?: PendingTurn;
  queuedAt?: number;
  /** The `messageId` the runtime returned for the last send or retry from this page. */
  lastSentSeq?: number;
  /** The runtime's warning from the last send. */
  notice?: string;
  /** The target of the last successful send. */
  target?: string;
};

/** A pushed runtime notification: a string `type` and that type's fields. */
export type ChatEventPayload = { type: string; [field: string]: unknown };

export type ApprovalCardState = {
  approvalId: string;
  threadId: string;
  /** The whole `approval.requested` event as it arrived. */
  request: ChatEventPayload;
  resolved?: { decision: string; resolvedBy: string };
};

export type QuestionCardState = {
  questionId: string;
  threadId: string;
  /** The whole `question.asked` event, or a pending question shaped like one. */
  request: ChatEventPayload;
  answered?: { resolvedBy: string; selectedIndex?: number; freeform?: string };
};

// The runtime's pushed event types and the fields the UI reads. The runtime may add fields (its turn,
// tool and message events also carry `agentId`). These describe what a well-formed event holds; the
// store still checks each field it reads, since the bridge guarantees only a string `type`.

export type ChatTurnStartedEvent = { type: "chat.turn.started"; runId: string; threadId: string; sessionId?: string; agentId?: string };
export type MessageDeltaEvent = { type: "message.delta"; runId: string; text: string };
export type ToolStartEvent = { type: "tool.start"; runId: string; toolCallId: string; tool: string; summary: string; input: unknown };
export type ToolEndEvent = { type: "tool.end"; runId: string; toolCallId: string; ok: boolean; summary?: string; output: unknown };
export type ChatTurnFinishedEvent = {
  type: "chat.turn.finished";
  runId: string;
  threadId: string;
  sessionId: string;
  /** "completed", or another outcome such as "aborted". */
  outcome: string;
  text?: string;
  usage?: ChatUsage & Record<string, unknown>;
};
export type ChatThreadTitledEvent = { type: "chat.thread.titled"; threadId: string; title: string };
export type ApprovalRequestedEvent = {
  type: "approval.requested";
  runId?: string;
  approvalId: string;
  title: string;
  description: string;
  severity: "critical" | "warning" | "info";
  /** Approval facts; may also hold a `diff` text. */
  facts?: Record<string, unknown>;
};
export type ApprovalResolvedEvent = { type: "approval.resolved"; approvalId: string; decision: string; resolvedBy: string };
export type QuestionOption = { label: string; description?: string };
export type QuestionAskedEvent = {
  type: "question.asked";
  runId?: string;
  questionId: string;
  question: string;
  options?: QuestionOption[];
  /** Absent means true. */
  allowFreeform?: boolean;
};
export type QuestionAnsweredEvent = {
  type: "question.answered";
  questionId: string;
  resolvedBy: string;
  selectedIndex?: number;
  freeform?: string;
};
export type ChatRuntimeEvent =
  | ChatTurnStartedEvent
  | MessageDeltaEvent
  | ToolStartEvent
  | ToolEndEvent
  | ChatTurnFinishedEvent
  | ChatThreadTitledEvent
  | ApprovalRequestedEvent
  | ApprovalResolvedEvent
  | QuestionAskedEvent
  | QuestionAnsweredEvent;

/** What the thread view lets an item do. */
export type ChatItemActions = {
  onRetry?: () => void;
  /** The write-root grant, given the refusal's starting folder. */
  onAllowWriteFolder?: (defaultPath?: string) => Promise<void>;
  /** Replace the last operator message by the edited text and run the turn again. */
  onEditCommit?: (text: string) => void;
  /** The thread is in flight. */
  busy: boolean;
};
