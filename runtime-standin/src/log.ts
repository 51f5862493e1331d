// The stand-in's own log, `logs/sidecar.log` under the data folder. Lines name methods and outcomes only:
// params and results can hold passphrases, recovery phrases and keys, and the token is never written.

import { appendFileSync, chmodSync, mkdirSync } from "node:fs";
import { join } from "node:path";

export type Log = {
  info(message: string): void;
  warn(message: string): void;
  readonly path: string | undefined;
};

export function openLog(dataDir: string | undefined): Log {
  let path: string | undefined;
  if (dataDir) {
    const folder = join(dataDir, "logs");
    // The log is the user's alone, whatever mask the runtime was started with; an older open one is closed.
    mkdirSync(folder, { recursive: true, mode: 0o700 });
    path = join(folder, "sidecar.log");
    for (const [file, mode] of [[folder, 0o700], [path, 0o600]] as const) {
      try {
        chmodSync(file, mode);
      } catch {
        // Not there yet (the log), or not ours to change.
      }
    }
  }
  const write = (level: string, message: string) => {
    const line = `${new Date().toISOString()} ${level} ${message}\n`;
    if (!path) {
      process.stderr.write(line);
      return;
    }
    try {
      appendFileSync(path, line, { mode: 0o600 });
    } catch {
      process.stderr.write(line);
    }
  };
  return { info: (m) => write("INFO", m), warn: (m) => write("WARN", m), path };
}
