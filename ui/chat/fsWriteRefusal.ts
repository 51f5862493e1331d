// Recognises a file write that the runtime refused because its path lies outside every folder the
// agent may write to, so the thread can offer to grant a folder in place of the refused tool row.

import type { ChatRow } from "./chatTypes";

export type FsWriteRefusal = {
  /** The runtime's whole error text. */
  reason: string;
  /** The folder of the refused path, offered as the folder dialog's starting folder. */
  defaultPath?: string;
};

/** What the runtime puts, after a space, behind the refused path in the error of a refused write. */
export const writeRootRefusalMarker = "is outside every configured write root (";

const writeTools: ReadonlySet<string> = new Set(["fs.write", "fs.mkdir"]);

function payloadError(payload: string): string | undefined {
  let parsed: unknown;
  try {
    parsed = JSON.parse(payload);
  } catch {
    return undefined;
  }
  if (typeof parsed !== "object" || parsed === null) return undefined;
  const error = (parsed as { error?: unknown }).error;
  return typeof error === "string" ? error : undefined;
}

/** The folder of a path: the text before its last "/" or "\", or empty when there is none or it leads. */
function folderOf(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut <= 0 ? "" : path.slice(0, cut);
}

const driveOnly = /^[A-Za-z]:$/;

export function parseFsWriteRefusal(row: ChatRow): FsWriteRefusal | undefined {
  if (row.role !== "tool" || typeof row.toolName !== "string" || !writeTools.has(row.toolName)) return undefined;
  if (typeof row.toolPayload !== "string") return undefined;
  const reason = payloadError(row.toolPayload);
  if (reason === undefined) return undefined;
  const at = reason.indexOf(` ${writeRootRefusalMarker}`);
  if (at <= 0) return undefined;
  const folder = folderOf(reason.slice(0, at));
  return folder === "" || driveOnly.test(folder) ? { reason } : { reason, defaultPath: folder };
}
