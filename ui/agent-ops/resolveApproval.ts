// The host views' half of an approval decision: the GUI's call to `approval.resolve`, with a refusal in the
// answer (already settled elsewhere, or a decision the runtime turns down) raised like a failed call, so
// the list shows no feedback and keeps the card open.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { ApprovalDecision } from "./ApprovalList";

export type ApprovalResolver = Pick<SidecarClient, "resolveApproval">;

export async function resolveAsGui(client: ApprovalResolver, id: string, decision: ApprovalDecision): Promise<void> {
  const reply = (await client.resolveApproval(id, decision, "user:gui")) as { ok?: unknown; error?: unknown } | null;
  if (reply?.ok === false) throw new Error(typeof reply.error === "string" ? reply.error : "approval.resolve refused");
}
