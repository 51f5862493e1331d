// The write-root grant of a refused file write: the user picks a folder in the host's native dialog,
// the runtime is told the agent may write there, and the turn runs again, unless the user has sent or
// edited a message since the refusal was drawn.

import type { SidecarClient } from "../runtime-client/sidecarClient";
import type { ChatItem } from "./chatTypes";
import { getChatThreadState } from "./chatStore";
import { retryChatTurn } from "./chatOperations";

export type GrantClient = Pick<SidecarClient, "setFsWriteRoot" | "chatRetry" | "chatHistory">;

/** The `seq` of the last row whose role is "operator", or undefined when there is none. */
export function lastOperatorSeq(items: readonly ChatItem[]): number | undefined {
  for (let i = items.length - 1; i >= 0; i--) {
    const item = items[i]!;
    if (item.kind === "row" && item.row.role === "operator") return item.row.seq;
  }
  return undefined;
}

/** Shows the native dialog for one folder; the dialog's module is loaded the first time it is needed. */
async function pickFolder(title: string, defaultPath: string | undefined): Promise<string | null> {
  const { openDialog, chosenPath } = await import("../runtime-client/openDialog");
  const answer = await openDialog({ directory: true, multiple: false, title, ...(defaultPath ? { defaultPath } : {}) });
  return chosenPath(answer);
}

export type GrantBinding = {
  client: GrantClient;
  threadId: string | undefined;
  /** The `seq` of the thread's last operator row when the screen drew the items. */
  boundSeq: number | undefined;
  pickerTitle: string;
};

export async function grantWriteFolder(binding: GrantBinding, defaultPath?: string): Promise<void> {
  const { client, threadId, boundSeq } = binding;
  if (threadId === undefined || getChatThreadState(threadId)?.inFlight) return;
  const path = await pickFolder(binding.pickerTitle, defaultPath);
  if (path === null) return;
  await client.setFsWriteRoot(path, true);
  // A message sent or edited since the refusal: the folder stays granted, the turn is not run again.
  if (lastOperatorSeq(getChatThreadState(threadId)?.items ?? []) !== boundSeq) return;
  const outcome = await retryChatTurn(client, threadId);
  if (!outcome.ok) throw new Error(outcome.message);
}
