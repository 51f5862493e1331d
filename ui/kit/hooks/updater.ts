// The update service over the window-shell framework's updater, process and version commands, with the
// one step of our own: the agent runtime is stopped before a downloaded package is installed and started
// again when the installation fails.
//
// Page side of the framework's updater commands:
//   "plugin:updater|check" {}                         → null, or { rid, version, notes? | body? }
//   "plugin:updater|download" { rid, progressEvent }  → resolves when the package is downloaded; while it
//     runs, the host emits `progressEvent` with { event: "Started", data: { contentLength? } },
//     { event: "Progress", data: { chunkLength } } or { event: "Finished" }
//   "plugin:updater|install" { rid }                  → resolves when the package is installed
// Verifying the package's signature is the framework's job, before anything is unpacked.

import englishShell from "../../locales/en/shell";
import { substitute, translate } from "../i18n";
import { hostInvoke, hostListen, type HostInvokeFn, type HostListenFn } from "../../runtime-client/host";
import { errorText } from "..";

export type UpdateProgress = (done: number, total: number | null) => void;

export type UpdateInfo = {
  version: string;
  notes: string | null;
  install: (onProgress: UpdateProgress) => Promise<void>;
};

export type UpdateService = {
  currentVersion: () => Promise<string>;
  relaunch: () => Promise<void>;
  check: () => Promise<UpdateInfo | null>;
};

export class UpdateRestartError extends Error {
  readonly installReason: string;
  readonly restartReason: string;

  constructor(installReason: string, restartReason: string) {
    super(englishRestartFailed(installReason, restartReason));
    this.name = "UpdateRestartError";
    this.installReason = installReason;
    this.restartReason = restartReason;
  }
}

// The error's own message stays English whatever the UI language; the view shows the translated text.
function englishRestartFailed(reason: string, restartReason: string): string {
  return substitute(englishShell["shell.update.restartFailed"], { reason, restartReason });
}

type DownloadEvent = { event?: unknown; data?: { contentLength?: unknown; chunkLength?: unknown } };

function finiteOrNull(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

let downloadSeq = 0;

async function download(
  invoke: HostInvokeFn,
  listen: HostListenFn | undefined,
  rid: unknown,
  onProgress: UpdateProgress,
): Promise<void> {
  let done = 0;
  let total: number | null = null;
  downloadSeq += 1;
  const progressEvent = `updater://download-progress/${downloadSeq}`;
  const onEvent = (e: DownloadEvent) => {
    if (e.event === "Started") total = finiteOrNull(e.data?.contentLength);
    else if (e.event === "Progress") done += finiteOrNull(e.data?.chunkLength) ?? 0;
    onProgress(done, total);
  };
  const unlisten = listen ? await listen<DownloadEvent>(progressEvent, ({ payload }) => onEvent(payload ?? {})) : undefined;
  try {
    await invoke("plugin:updater|download", { rid, progressEvent });
  } finally {
    unlisten?.();
  }
}

function updateInfoOf(answer: unknown, invoke: HostInvokeFn, listen: HostListenFn | undefined): UpdateInfo | null {
  if (answer === null || answer === undefined || typeof answer !== "object") return null;
  const raw = answer as { rid?: unknown; version?: unknown; notes?: unknown; body?: unknown };
  const notesText = typeof raw.notes === "string" ? raw.notes : typeof raw.body === "string" ? raw.body : "";
  const rid = raw.rid;
  return {
    version: String(raw.version ?? ""),
    notes: notesText === "" ? null : notesText,
    install: async (onProgress) => {
      await download(invoke, listen, rid, onProgress);
      await invoke("sidecar_stop", {});
      try {
        await invoke("plugin:updater|install", { rid });
      } catch (installFailure) {
        try {
          await invoke("sidecar_restart", {});
        } catch (restartFailure) {
          throw new UpdateRestartError(errorText(installFailure), errorText(restartFailure));
        }
        throw installFailure;
      }
    },
  };
}

/** The update service of the desktop host; nothing in a browser build. */
export function createUpdater(): UpdateService | undefined {
  const invoke = hostInvoke();
  if (!invoke) return undefined;
  const listen = hostListen();
  return {
    currentVersion: async () => String(await invoke("plugin:app|version", {})),
    relaunch: async () => {
      await invoke("plugin:process|restart", {});
    },
    check: async () => updateInfoOf(await invoke("plugin:updater|check", {}), invoke, listen),
  };
}

/** The text shown for an update failure record. */
export type UpdateFailure =
  | { kind: "relayed"; message: string }
  | { kind: "checkFailed"; message: string }
  | { kind: "restartAfterInstallFailed"; installReason: string; restartReason: string };

export function updateFailureText(failure: UpdateFailure | null): string | null {
  if (!failure) return null;
  if (failure.kind === "relayed" || failure.kind === "checkFailed") return failure.message;
  return translate("shell.update.restartFailed", {
    reason: failure.installReason,
    restartReason: failure.restartReason,
  });
}
