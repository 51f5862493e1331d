// Taking over the socket path: a socket file that nobody serves any more is replaced; a live one, or a
// path that is not a socket at all, is left alone and the start fails.

import { lstatSync, unlinkSync } from "node:fs";
import { connect } from "node:net";

function isServed(path: string, timeoutMs: number): Promise<boolean> {
  return new Promise((resolve) => {
    const probe = connect(path);
    const done = (served: boolean) => {
      clearTimeout(timer);
      probe.destroy();
      resolve(served);
    };
    const timer = setTimeout(() => done(true), timeoutMs);
    probe.once("connect", () => done(true));
    probe.once("error", (error: NodeJS.ErrnoException) => done(error.code !== "ECONNREFUSED" && error.code !== "ENOENT"));
  });
}

export async function claimSocketPath(path: string): Promise<void> {
  let stat;
  try {
    stat = lstatSync(path);
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === "ENOENT") return;
    throw error;
  }
  if (!stat.isSocket()) throw new Error(`${path} exists and is not a socket — refusing to replace it`);
  if (await isServed(path, 1000)) throw new Error(`another process is already serving ${path}`);
  unlinkSync(path);
}
