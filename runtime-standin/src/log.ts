// The stand-in's own log, `logs/sidecar.log` under the data folder. Lines name methods and outcomes only:
// params and results can hold passphrases, recovery phrases and keys, and the token is never written.

import { appendFileSync, mkdirSync } from "node:fs";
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
    mkdirSync(folder, { recursive: true });
    path = join(folder, "sidecar.log");
  }
  const write = (level: string, message: string) => {
    const line = `${new Date().toISOString()} ${level} ${message}\n`;
    if (!path) {
      process.stderr.write(line);
      return;
    }
    try {
      appendFileSync(path, line);
    } catch {
      process.stderr.write(line);
    }
  };
  return { info: (m) => write("INFO", m), warn: (m) => write("WARN", m), path };
}
