// The rows of a run's trace: messages, tool calls, research source calls and their groups, advocate
// reviews, gate evaluations, approvals and order events. Everything the runtime wrote is shown as text.

import type { ReactNode } from "react";
import type { AdvocateReview, GateEvaluation, OrderEvent, TraceApproval, TraceMessage, TraceSourceCall, TraceToolCall } from "../runtime-client/types";
import { mergeClasses } from "../kit/cn";
import { formatProbability, formatRelativeTime, truncateText } from "../kit/format";
import { useTranslate, keyGroup } from "../kit/i18n";
import { StatusPill, ToneBadge } from "../kit/widgets";
import { AgentSummary } from "./AgentSummary";
import { ApprovalFactsView } from "./ApprovalFactsView";
import { ExternalLink } from "./ExternalLink";
import { firstHttpUrl, linkText } from "./links";
import { asObject } from "./readers";
import { ReceiptRow } from "./ReceiptRow";
import { parseResponseResults } from "./ResearchResults";
import { formatCallDuration, formatSignedProbability, isOrderReceipt, prettyJson, type SourceCallGroup } from "./runDetailModel";
import { sourceCallLabel, sourceQueryOf } from "./sourceCalls";
import { ToolCallDetail } from "./ToolCallDetail";
import { summarizeToolCall } from "./toolSummaries";

const k = keyGroup("agentRun.runDetail");
const box = "rounded-[10px] border border-line bg-surface px-3 py-2.5";
const Rel = ({ at }: { at: number }) => <span className="ml-auto shrink-0 whitespace-nowrap text-[12px] text-muted">{formatRelativeTime(at)}</span>;
const ErrorLine = ({ text }: { text?: string }) => (text ? <p className="m-0 whitespace-pre-wrap break-words text-[13px] text-danger">{text}</p> : null);

export function DisclosureCaret() {
  return (
    <span aria-hidden="true" className="inline-block text-muted transition-transform group-open:rotate-90">
      ▸
    </span>
  );
}

function Collapsible({ summary, children }: { summary: ReactNode; children?: ReactNode }) {
  return (
    <details className={mergeClasses("group", box)}>
      <summary className="flex min-w-0 cursor-pointer list-none items-center gap-2 marker:hidden [&::-webkit-details-marker]:hidden">{summary}</summary>
      {children ? <div className="mt-2 flex flex-col gap-2">{children}</div> : null}
    </details>
  );
}

function RawData({ children }: { children: ReactNode }) {
  const t = useTranslate();
  return (
    <details>
      <summary className="cursor-pointer text-[12px] text-muted">{t(k("rawData"))}</summary>
      <div className="mt-2 flex flex-col gap-2">{children}</div>
    </details>
  );
}

function Block({ label, text }: { label: string; text: string }) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-[12px] text-muted">{label}</span>
      <pre className="m-0 max-h-[16rem] overflow-auto whitespace-pre-wrap break-words rounded-[8px] border border-line bg-surface-2 p-2 font-mono text-[12px]">
        {text}
      </pre>
    </div>
  );
}

export const JsonBlock = ({ label, value }: { label: string; value: unknown }) => <Block label={label} text={prettyJson(value)} />;

function ResponseBodyBlock({ body, bytes }: { body: string; bytes?: number }) {
  const t = useTranslate();
  return <Block label={t(k("bytesLabel"), { n: bytes ?? body.length })} text={body} />;
}

export function TraceMessageRow({ message }: { message: TraceMessage }) {
  return (
    <div className={mergeClasses("flex flex-col gap-1.5", box)}>
      <div className="flex items-center gap-2">
        <StatusPill kind="muted">{message.role}</StatusPill>
        <span className="text-[12px] text-muted">{formatRelativeTime(message.at)}</span>
      </div>
      <AgentSummary text={message.text} />
    </div>
  );
}

export function ToolCallRow({ toolCall }: { toolCall: TraceToolCall }) {
  const t = useTranslate();
  const summary = summarizeToolCall(toolCall);
  const detail = ToolCallDetail(toolCall);
  const duration = formatCallDuration(toolCall.startedAt, toolCall.endedAt);
  const pill =
    toolCall.ok === false ? (
      <StatusPill kind="error">{t(k("badgeError"))}</StatusPill>
    ) : toolCall.ok === true ? (
      <StatusPill kind="ok">{t(k("badgeOk"))}</StatusPill>
    ) : (
      <StatusPill kind="muted">{t(k("badgePending"))}</StatusPill>
    );
  const raw =
    toolCall.input !== undefined || toolCall.output !== undefined ? (
      <>
        {toolCall.input !== undefined ? <JsonBlock label={t(k("inputLabel"))} value={toolCall.input} /> : null}
        {toolCall.output !== undefined ? <JsonBlock label={t(k("outputLabel"))} value={toolCall.output} /> : null}
      </>
    ) : null;
  const body = detail || raw || toolCall.error ? (
    <>
      {detail}
      {raw ? detail ? <RawData>{raw}</RawData> : raw : null}
      <ErrorLine text={toolCall.error} />
    </>
  ) : null;
  return (
    <Collapsible
      summary={
        <>
          <DisclosureCaret />
          {pill}
          {summary ? <span className="min-w-0 truncate text-[13px]">{summary}</span> : null}
          <span className={mergeClasses("font-mono", summary ? "shrink-0 text-[12px] text-muted" : "text-text-2")}>{toolCall.tool}</span>
          {duration ? <span className="shrink-0 text-[12px] text-muted">{duration}</span> : null}
        </>
      }
    >
      {body}
    </Collapsible>
  );
}

/** A source call's detail: a link when it holds an http(s) URL, else its query (or itself) in quotes. */
function SourceDetail({ detail, max }: { detail: string; max: number }) {
  const url = firstHttpUrl(detail);
  if (url) {
    return (
      <span className="min-w-0 truncate text-[13px]" onClick={(event) => event.stopPropagation()}>
        <ExternalLink url={url} text={truncateText(linkText(url), max)} hint={detail} />
      </span>
    );
  }
  return (
    <span title={detail} className="min-w-0 truncate text-[13px] text-muted">
      “{truncateText(sourceQueryOf(detail) ?? detail, max)}”
    </span>
  );
}

const okPill = (ok: boolean, t: ReturnType<typeof useTranslate>) =>
  ok ? <StatusPill kind="ok">{t(k("badgeOk"))}</StatusPill> : <StatusPill kind="error">{t(k("badgeError"))}</StatusPill>;

export function SourceCallRow({ sourceCall }: { sourceCall: TraceSourceCall }) {
  const t = useTranslate();
  const body = sourceCall.responseBody;
  const results = body !== undefined ? parseResponseResults(body) : null;
  const bodyBlock = body !== undefined ? <ResponseBodyBlock body={body} {...(sourceCall.responseBytes !== undefined ? { bytes: sourceCall.responseBytes } : {})} /> : null;
  return (
    <Collapsible
      summary={
        <>
          <DisclosureCaret />
          {okPill(sourceCall.ok, t)}
          <span className="shrink-0 text-[13px]">{sourceCallLabel(t, sourceCall)}</span>
          {sourceCall.detail ? <SourceDetail detail={sourceCall.detail} max={56} /> : null}
          <span className="shrink-0 font-mono text-[12px] text-muted">{sourceCall.tool}</span>
        </>
      }
    >
      {bodyBlock || sourceCall.error ? (
        <>
          {results ? (
            <>
              <div className="text-[13px]">{results}</div>
              <RawData>{bodyBlock}</RawData>
            </>
          ) : (
            bodyBlock
          )}
          <ErrorLine text={sourceCall.error} />
        </>
      ) : null}
    </Collapsible>
  );
}

export function SourceCallGroupRow({ group }: { group: SourceCallGroup }) {
  const t = useTranslate();
  const results = group.responseBody !== undefined ? parseResponseResults(group.responseBody) : null;
  return (
    <div className={mergeClasses("flex flex-col gap-1.5", box)}>
      <div className="flex min-w-0 items-center gap-2">
        {okPill(group.allOk, t)}
        <span className="shrink-0 text-[13px]">{sourceCallLabel(t, group)}</span>
        {group.detail ? <SourceDetail detail={group.detail} max={72} /> : null}
        <span className="ml-auto shrink-0 whitespace-nowrap text-[12px] text-muted">
          {group.count > 1 ? `×${group.count} ` : ""}
          {formatRelativeTime(group.lastAt)}
        </span>
      </div>
      {results ? <div className="text-[13px]">{results}</div> : null}
    </div>
  );
}

export function AdvocateReviewRow({ review }: { review: AdvocateReview }) {
  const t = useTranslate();
  const kind = review.verdict === "pass" ? "ok" : review.verdict === "fail" ? "error" : "muted";
  return (
    <div className={mergeClasses("flex flex-col gap-1.5", box)}>
      <div className="flex items-center gap-2">
        <StatusPill kind={kind}>{review.verdict}</StatusPill>
        <span className="font-mono text-[12px] text-muted">
          s={review.strength}/10
          {review.parseError ? <span className="ml-2 text-warn">{t(k("parseError"))}</span> : null}
        </span>
        <Rel at={review.at} />
      </div>
      <p className="m-0 whitespace-pre-wrap text-[13px]">{review.arguments}</p>
    </div>
  );
}

export function GateEvaluationRow({ gate }: { gate: GateEvaluation }) {
  const t = useTranslate();
  const reasons = gate.reasons ?? [];
  return (
    <div className={mergeClasses("flex items-start gap-2", box)}>
      {gate.proceed ? <StatusPill kind="ok">{t(k("gateProceed"))}</StatusPill> : <StatusPill kind="warn">{t(k("gateBlocked"))}</StatusPill>}
      <div className="flex min-w-0 flex-1 flex-wrap items-center gap-x-3 gap-y-1 font-mono text-[13px]">
        {gate.proceed ? (
          <>
            {gate.edge !== undefined ? <span>{t(k("edgeLabel"), { pct: formatSignedProbability(gate.edge) })}</span> : null}
            {gate.calibratedProbability !== undefined ? (
              <span>{t(k("calibratedLabel"), { pct: formatProbability(gate.calibratedProbability) })}</span>
            ) : null}
            {gate.edge === undefined && gate.calibratedProbability === undefined ? <span>{t(k("gateAllChecksPassed"))}</span> : null}
            {gate.confidenceReduced === true ? <ToneBadge tone="warn">{t(k("confidenceReduced"))}</ToneBadge> : null}
          </>
        ) : reasons.length > 0 ? (
          <ul className="m-0 list-disc pl-5">
            {reasons.map((reason, i) => (
              <li key={i}>{reason}</li>
            ))}
          </ul>
        ) : (
          <span className="text-muted">{t(k("noReasonRecorded"))}</span>
        )}
      </div>
      <Rel at={gate.at} />
    </div>
  );
}

export function TraceApprovalRow({ approval }: { approval: TraceApproval }) {
  const t = useTranslate();
  const facts = asObject(approval.facts);
  const pill =
    approval.decision === undefined ? (
      <StatusPill kind="muted">{t(k("badgePending"))}</StatusPill>
    ) : (
      <StatusPill kind={approval.decision === "deny" ? "error" : "ok"}>{approval.decision}</StatusPill>
    );
  return (
    <div className={mergeClasses("flex items-start gap-2", box)}>
      <div className="shrink-0 pt-px">{pill}</div>
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        {facts && typeof facts.action === "string" ? (
          <ApprovalFactsView facts={approval.facts!} />
        ) : approval.title ? (
          <span className="text-[14px]">{approval.title}</span>
        ) : null}
        <span className="text-[12px] text-muted">
          {t(k("requestedAt"), { rel: formatRelativeTime(approval.requestedAt) })}
          {approval.resolvedAt !== undefined ? t(k("resolvedAtSuffix"), { rel: formatRelativeTime(approval.resolvedAt) }) : null}
          {approval.resolvedBy !== undefined ? t(k("byResolverSuffix"), { who: approval.resolvedBy }) : null}
        </span>
      </div>
    </div>
  );
}

export function OrderEventRow({ event }: { event: OrderEvent }) {
  if (event.kind === "placed" && isOrderReceipt(event.receipt)) {
    return (
      <ul className="m-0 list-none p-0">
        <ReceiptRow receipt={event.receipt} />
      </ul>
    );
  }
  return (
    <div className={mergeClasses("flex items-start gap-2", box)}>
      <StatusPill kind="warn">{event.kind}</StatusPill>
      <div className="flex min-w-0 flex-1 flex-col gap-0.5">
        {event.reason ? <span className="text-[13px]">{event.reason}</span> : null}
        {event.venueOrderId ? <span className="font-mono text-[12px] text-muted">{event.venueOrderId}</span> : null}
      </div>
      <Rel at={event.at} />
    </div>
  );
}
