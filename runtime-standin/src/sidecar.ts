// Development stand-in for the agent runtime. It serves the web UI's mock runtime over the host's pipe
// protocol, so the desktop app runs whole without the real runtime. It is not the real runtime.

import { createServer, type Socket } from "node:net";
import { lstatSync, unlinkSync } from "node:fs";
import { createMockRuntime } from "../../ui/runtime-client/mock/runtime";
import { runQueuedMaintenance } from "../../ui/runtime-client/mock/maintenance";
import { mockReadOnlyMethods } from "../../ui/runtime-client/mock/readOnlyMethods";
import { restoreMockState, snapshotMockState } from "../../ui/runtime-client/mock/snapshot";
import { applySeed, isSeedName, seedNames } from "../../ui/runtime-client/mock/seeds";
import { createFreshMockState } from "../../ui/runtime-client/mock/state";
import { standinKeys } from "./keys";
import { desktopFiles } from "./desktopFiles";
import { Connection } from "./connection";
import { openLog } from "./log";
import { removeOwnPidFile, writePidFile } from "./pidFile";
import { claimSocketPath } from "./socketPath";
import { loadStateFile, saveStateFile } from "./stateFile";

function fail(message: string): never {
  process.stderr.write(`sidecar: ${message}\n`);
  process.exit(1);
}

async function main(): Promise<void> {
  const socketPath = process.env.TAVRELIN_SOCKET;
  if (!socketPath) fail("TAVRELIN_SOCKET is not set; nothing to serve");
  const token = process.env.TAVRELIN_TOKEN ? process.env.TAVRELIN_TOKEN : undefined;
  const dataDir = process.env.TAVRELIN_DATA_DIR || undefined;
  const log = openLog(dataDir);
  log.info(
    `stand-in runtime starting (pid ${process.pid}, app ${process.env.TAVRELIN_APP_VERSION ?? "unknown"}, token ${token ? "required" : "not set"})`,
  );

  try {
    await claimSocketPath(socketPath);
  } catch (error) {
    log.warn(String((error as Error).message));
    fail((error as Error).message);
  }

  // The mock's state lives on in the data folder between runs; it comes back with the wallet locked.
  let state = dataDir ? loadStateFile(dataDir, log, (text) => restoreMockState(text, Date.now())) : undefined;
  // What was queued for this start (a restore, a reset, the cache clear) runs before anything is served.
  let maintained = false;
  // A state read from the file is on disk already, until something changes it.
  const startedFromFile = state !== undefined;
  if (state) {
    const queued = runQueuedMaintenance(state, Date.now());
    state = queued.state;
    for (const line of queued.done) log.info(line);
    maintained = queued.done.length > 0;
  }
  // A start without a state file is a fresh install, or, when the start option names one, a seed's world.
  const seed = process.env.TAVRELIN_STANDIN_SEED || undefined;
  if (seed !== undefined && !isSeedName(seed)) fail(`TAVRELIN_STANDIN_SEED: unknown seed ${JSON.stringify(seed)} (one of ${seedNames.join(", ")})`);
  const seeded = !state && seed !== undefined && seed !== "fresh";
  // Every seed but the fresh one starts from the fixture world.
  // Without a data folder nothing survives a restart, so nothing can be queued for one.
  const runtime = createMockRuntime(undefined, {
    state: state ?? (seeded ? undefined : createFreshMockState(Date.now())),
    desktop: dataDir ? desktopFiles : undefined,
    keys: standinKeys,
    // The browser build's mock waits before each answer to stand for a round trip; here the pipe is the
    // round trip, and a restart's first screens wait for several answers in a row.
    answerDelayMs: 0,
  });
  if (seeded) {
    await applySeed(runtime, seed);
    log.info(`started from the seed ${seed}`);
  }
  let savedText = "";
  let saveQueued = false;
  const saveNow = () => {
    saveQueued = false;
    if (!dataDir) return;
    const text = snapshotMockState(runtime.state);
    if (text === savedText) return;
    try {
      saveStateFile(dataDir, text);
      savedText = text;
    } catch (error) {
      log.warn(`state file not written: ${(error as Error).message}`);
    }
  };
  // Many changes in one tick are written once.
  const saveSoon = () => {
    if (saveQueued) return;
    saveQueued = true;
    setImmediate(saveNow);
  };
  // Maintenance that ran is on disk at once, so a kill before the first answer cannot run it twice. Any
  // other start leaves the first write to an answer (below) or to the stop, out of the app's start-up:
  // until something is answered, starting again from the file on disk (or from none) comes to the same
  // state as this one.
  if (maintained || seeded) saveNow();
  // The state is on disk before the answer leaves: the host restarts the runtime by killing it, and a
  // restart asked for right after a queued reset or restore must find that queue in the file. Once the
  // state is on disk, a read changes nothing to write, and the screens repeat reads every few seconds:
  // the whole state is not written out again for them. A start from the file has its state there already,
  // so the app's first reads after a restart wait for no write either.
  const serve = (method: string, params: unknown) => {
    const answer = runtime.call(method, params);
    const onDisk = savedText !== "" || (startedFromFile && !maintained);
    return onDisk && mockReadOnlyMethods.has(method) ? answer : answer.finally(saveNow);
  };

  const connections = new Set<Connection>();
  let nextConnection = 1;
  const server = createServer((socket: Socket) => {
    const connection = new Connection(socket, token, serve, log, `conn ${nextConnection++}`);
    connections.add(connection);
    log.info(`${connection.name}: opened`);
    socket.on("close", () => {
      connections.delete(connection);
      log.info(`${connection.name}: closed`);
    });
  });
  runtime.eventBus.subscribe((event) => {
    saveSoon();
    for (const connection of connections) if (connection.wantsEvents) connection.sendEvent(event);
  });
  // The user's own agents run on their slow schedule while the stand-in runs; what a round changed is
  // written like any answer.
  const stopSchedule = runtime.startSchedule(saveSoon);

  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(socketPath, () => {
      server.off("error", reject);
      resolve();
    });
  }).catch((error: Error) => {
    log.warn(`listen ${socketPath}: ${error.message}`);
    fail(`listen ${socketPath}: ${error.message}`);
  });
  const socketInode = lstatSync(socketPath).ino;
  if (dataDir) writePidFile(dataDir, socketPath);
  log.info(`listening on ${socketPath}`);
  process.stdout.write(`tavrelin stand-in runtime listening on ${socketPath}\n`);

  let stopping = false;
  const stop = (signal: string) => {
    if (stopping) return;
    stopping = true;
    log.info(`${signal}: shutting down`);
    stopSchedule();
    saveNow();
    server.close();
    for (const connection of connections) connection.close();
    // Remove the socket and pid file only while they are still ours.
    try {
      if (lstatSync(socketPath).ino === socketInode) unlinkSync(socketPath);
    } catch {
      // Already gone.
    }
    if (dataDir) removeOwnPidFile(dataDir);
    log.info("stopped");
    process.exit(0);
  };
  process.on("SIGTERM", () => stop("SIGTERM"));
  process.on("SIGINT", () => stop("SIGINT"));
}

main().catch((error: unknown) => fail(error instanceof Error ? (error.stack ?? error.message) : String(error)));
