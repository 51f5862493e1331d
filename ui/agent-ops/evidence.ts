// Evidence strings of judgments: "tool — detail [source] @time", or a plain citation. Only those that
// yield a link or a query (or plain citations) are worth a place in the sources line.

import { firstHttpUrl } from "./links";
import { sourceQueryOf } from "./sourceCalls";

export type EvidenceParts = { tool: string; detail?: string; source: string; at: string };

const evidenceForm = /^(\S+) — (?:(.+?) )?\[([^\]]+)\] @(\S+)$/;

export function parseEvidenceRef(value: string): EvidenceParts | undefined {
  const match = evidenceForm.exec(value);
  if (!match) return undefined;
  const [, tool, detail, source, at] = match;
  return detail !== undefined ? { tool: tool!, detail, source: source!, at: at! } : { tool: tool!, source: source!, at: at! };
}

/** The query a detail stands for: its JSON query, else the detail itself unless it is JSON. */
export function queryTextOf(detail: string): string | undefined {
  const query = sourceQueryOf(detail);
  if (query !== undefined) return query;
  return detail.trimStart().startsWith("{") ? undefined : detail;
}

export function isDisplayableEvidence(value: string): boolean {
  const parts = parseEvidenceRef(value);
  if (!parts) return true;
  if (parts.detail === undefined) return false;
  return firstHttpUrl(parts.detail) !== undefined || queryTextOf(parts.detail) !== undefined;
}
