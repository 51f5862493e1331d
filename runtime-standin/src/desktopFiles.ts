// The files the mock's backups are written to and read from. A backup never replaces a file that is
// already there, and only a regular file of a sane size is read as an archive.

import { constants } from "node:fs";
import { open, readFile, stat } from "node:fs/promises";
import { join } from "node:path";
import type { MockDesktop } from "../../ui/runtime-client/mock/context";
import { maxArchiveBytes } from "../../ui/runtime-client/mock/backupArchive";

function withSuffix(name: string, n: number): string {
  const dot = name.lastIndexOf(".");
  return n === 1 ? name : `${name.slice(0, dot)}-${n}${name.slice(dot)}`;
}

export const desktopFiles: MockDesktop = {
  async writeFile(directory, name, bytes) {
    const folder = await stat(directory).catch(() => undefined);
    if (!folder?.isDirectory()) throw new Error(`backup folder ${directory} does not exist or is not a folder`);
    for (let n = 1; n < 100; n += 1) {
      const path = join(directory, withSuffix(name, n));
      let handle;
      try {
        handle = await open(path, constants.O_WRONLY | constants.O_CREAT | constants.O_EXCL, 0o600);
      } catch (error) {
        if ((error as NodeJS.ErrnoException).code === "EEXIST") continue;
        throw new Error(`cannot write ${path}: ${(error as Error).message}`);
      }
      try {
        await handle.writeFile(bytes);
        await handle.sync();
      } finally {
        await handle.close();
      }
      return path;
    }
    throw new Error(`cannot write a backup into ${directory}: too many archives of that name`);
  },
  async readFile(path) {
    const info = await stat(path).catch((error: Error) => {
      throw new Error(`cannot read ${path}: ${error.message}`);
    });
    if (!info.isFile()) throw new Error(`${path} is not a file`);
    if (info.size > maxArchiveBytes) throw new Error("not a tavrelin backup archive");
    return new Uint8Array(await readFile(path));
  },
};
