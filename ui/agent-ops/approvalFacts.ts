// The facts of an approval as its card shows them: the runtime's own facts when it sent them, else facts
// made from the approval's title and description.

import type { ApprovalFacts } from "../runtime-client/types";
import { translate, type CatalogKey } from "../kit/i18n";
import { asObject, asText, normalizeToolName } from "./readers";

export type { ApprovalFacts };

export type ApprovalLike = { title?: unknown; description?: unknown; facts?: unknown };

const toolActionKeys: Record<string, CatalogKey> = {
  order_place: "components2.approvalList.actionOrderPlace",
  position_close: "components2.approvalList.actionPositionClose",
};

const approvePrefix = "Approve ";

/** The approval's facts when they are an object with a text action; never fails. */
export function approvalFactsOf(approval: ApprovalLike): ApprovalFacts {
  const own = asObject(approval.facts);
  if (own && typeof own.action === "string") return own as ApprovalFacts;

  const title = typeof approval.title === "string" ? approval.title : "";
  let action = title;
  if (title.startsWith(approvePrefix)) {
    const key = toolActionKeys[normalizeToolName(title.slice(approvePrefix.length).trim())];
    if (key) action = translate(key);
  }
  const description = asText(approval.description);
  return description !== undefined && description.trim() !== "" ? { action, description } : { action };
}
