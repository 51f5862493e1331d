// The wording of research source calls and the query inside a source call's request text, which may
// be JSON cut off in the middle.

import { evidenceSourceId } from "../runtime-client/endpoints";
import type { TranslateFn } from "../kit/i18n";
import { asObject, asText, normalizeToolName } from "./readers";

export function sourceCallLabel(t: TranslateFn, call: { tool: string; source: string }): string {
  const tool = normalizeToolName(call.tool);
  const house = call.source === evidenceSourceId;
  const vars = { source: call.source };
  if (tool.endsWith("_fetch")) return house ? t("agentRun.runDetail.fetchedFromHouse") : t("agentRun.runDetail.fetchedFrom", vars);
  if (tool.endsWith("_search")) return house ? t("agentRun.runDetail.searchedHouse") : t("agentRun.runDetail.searchedSource", vars);
  return house ? t("agentRun.runDetail.consultedHouse") : t("agentRun.runDetail.consultedSource", vars);
}

const queryKeys = ["q", "query", "search", "term", "prompt", "text"] as const;

function decodeJsonString(content: string): string {
  try {
    const decoded: unknown = JSON.parse(`"${content}"`);
    return typeof decoded === "string" ? decoded : content;
  } catch {
    return content;
  }
}

/** The query of a JSON request text; for a text that no longer parses, the value after the first query key. */
export function sourceQueryOf(detail: string): string | undefined {
  if (!detail.trimStart().startsWith("{")) return undefined;
  let parsed: unknown;
  try {
    parsed = JSON.parse(detail);
  } catch {
    for (const key of queryKeys) {
      const capture = new RegExp(`"${key}"\\s*:\\s*"((?:\\\\[\\s\\S]|[^"\\\\])*)`).exec(detail)?.[1];
      if (capture) return decodeJsonString(capture);
    }
    return undefined;
  }
  const object = asObject(parsed);
  if (!object) return undefined;
  for (const key of queryKeys) {
    const value = asText(object[key]);
    if (value !== undefined) return value;
  }
  return undefined;
}
