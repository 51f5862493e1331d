// The stand-in's state file, `standin-state.json` in the data folder. Written whole to a temporary file,
// synced and renamed over the old one, so a crash leaves either the old state or the new one. A missing
// file is a fresh install; one that cannot be read is moved aside as `*.corrupt` and a fresh install
// is served, never a crash.

import { closeSync, fsyncSync, lstatSync, openSync, readFileSync, renameSync, rmSync, writeSync } from "node:fs";
import { dirname, join } from "node:path";
import type { Log } from "./log";

export const stateFileName = "standin-state.json";
/** Far above any state the mock makes; a bigger file is not ours. */
const maxStateBytes = 64 * 1024 * 1024;

export function stateFilePath(dataDir: string): string {
  return join(dataDir, stateFileName);
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Moves an unusable state file (or a folder, FIFO or link in its place) aside; answers where it went. */
function moveAside(path: string, log: Log, why: string): void {
  const aside = `${path}.${Date.now()}.corrupt`;
  try {
    renameSync(path, aside);
    log.warn(`state file unusable (${why}): moved aside to ${aside}; serving a fresh install`);
  } catch (error) {
    log.warn(`state file unusable (${why}) and could not be moved aside: ${errorText(error)}; serving a fresh install`);
  }
}

/**
 * The state file's text, or undefined for a fresh install. `parse` checks the text (throwing when it is
 * not a state); its result is handed back.
 */
export function loadStateFile<T>(dataDir: string, log: Log, parse: (text: string) => T): T | undefined {
  const path = stateFilePath(dataDir);
  let stat;
  try {
    stat = lstatSync(path);
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === "ENOENT") {
      log.info("no state file: a fresh install");
      return undefined;
    }
    log.warn(`state file unreadable: ${errorText(error)}; serving a fresh install`);
    return undefined;
  }
  // Only a regular file is read: a FIFO would block the start, a link could point anywhere.
  if (!stat.isFile()) {
    moveAside(path, log, "not a regular file");
    return undefined;
  }
  if (stat.size > maxStateBytes) {
    moveAside(path, log, `larger than ${maxStateBytes} bytes`);
    return undefined;
  }
  try {
    const value = parse(readFileSync(path, "utf8"));
    log.info("state file loaded");
    return value;
  } catch (error) {
    moveAside(path, log, errorText(error));
    return undefined;
  }
}

/** Writes the text as the new state file: temporary file, fsync, rename, fsync of the folder. */
export function saveStateFile(dataDir: string, text: string): void {
  const path = stateFilePath(dataDir);
  const temporary = `${path}.${process.pid}.tmp`;
  const fd = openSync(temporary, "w", 0o600);
  try {
    const bytes = Buffer.from(text, "utf8");
    let written = 0;
    while (written < bytes.length) written += writeSync(fd, bytes, written, bytes.length - written);
    fsyncSync(fd);
  } catch (error) {
    closeSync(fd);
    rmSync(temporary, { force: true });
    throw error;
  }
  closeSync(fd);
  renameSync(temporary, path);
  // The rename itself is only durable once the folder is synced.
  try {
    const folder = openSync(dirname(path), "r");
    try {
      fsyncSync(folder);
    } finally {
      closeSync(folder);
    }
  } catch {
    // Some file systems cannot sync a folder; the rename stands.
  }
}
