// `sidecar.pid` in the data folder: which process serves which socket, so that the host can reap a
// stand-in left behind by a crash.

import { readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";

export function pidFilePath(dataDir: string): string {
  return join(dataDir, "sidecar.pid");
}

export function writePidFile(dataDir: string, socketPath: string): void {
  const path = pidFilePath(dataDir);
  const temporary = `${path}.${process.pid}.tmp`;
  // Written whole and renamed into place, so the host never reads half a file.
  writeFileSync(temporary, `${JSON.stringify({ pid: process.pid, socketPath })}\n`, { mode: 0o600 });
  renameSync(temporary, path);
}

/** Removes the pid file only while it still names this process. */
export function removeOwnPidFile(dataDir: string): void {
  const path = pidFilePath(dataDir);
  try {
    const content = JSON.parse(readFileSync(path, "utf8")) as { pid?: unknown };
    if (content.pid === process.pid) rmSync(path, { force: true });
  } catch {
    // Missing or foreign: leave it as it is.
  }
}
