// The host's log files as the logs panel reads them, and the one-line form of a runtime call record.

import { hostInvoke } from "../../runtime-client/host";
import type { RpcCallRecord } from "../../runtime-client/transport";

export type LogFile = { id: string; label: string; path: string; exists: boolean; size: number };

/** The host's log files, or null when there is no host. */
export async function listHostLogs(): Promise<LogFile[] | null> {
  const invoke = hostInvoke();
  if (!invoke) return null;
  const answer = await invoke("logs_list", {});
  return Array.isArray(answer) ? (answer as LogFile[]) : [];
}

/** The end of one log file at the host's default length; "" without a host. */
export async function tailHostLog(id: string): Promise<string> {
  const invoke = hostInvoke();
  if (!invoke) return "";
  const answer = await invoke("logs_tail", { id });
  return typeof answer === "string" ? answer : "";
}

/** Shows the file in the system's file manager; a failure only reaches the developer console. */
export async function revealHostLog(id: string): Promise<void> {
  const invoke = hostInvoke();
  if (!invoke) return;
  try {
    await invoke("logs_reveal", { id });
  } catch (reason) {
    console.error(`could not reveal log ${id}:`, reason);
  }
}

export function formatCallLogLine(record: RpcCallRecord): string {
  const outcome = record.ok ? "ok" : `FAILED ${record.error ?? ""}`;
  return `${new Date(record.at).toISOString()}  ${record.method}  ${record.ms}ms  ${outcome}`.trimEnd();
}
