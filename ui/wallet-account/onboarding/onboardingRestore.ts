// Restoring a backup archive in the first run: the archive is picked in the host's open dialog, and the
// restore runs when the runtime restarts. A restart that fails must not leave the restore queued unseen.

import { activateAgentRuntime, rememberUnlockPassphrase } from "../../runtime-client/activation";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { translate } from "../../kit/i18n";

export const backupFilter = { name: "tavrelin backup", extensions: ["tvbackup"] };

/** The one path the user picked, or null when they cancelled. The dialog module loads on first use. */
export async function pickBackupArchive(title: string): Promise<string | null> {
  const { chosenPath, openDialog } = await import("../../runtime-client/openDialog");
  return chosenPath(await openDialog({ multiple: false, title, filters: [backupFilter] }));
}

/** A failed restart cancels the queued restore; the text says whether that worked. */
export class RestoreRestartFailed extends Error {
  constructor(message: string) {
    super(message);
    this.name = "RestoreRestartFailed";
  }
}

export async function restoreBackup(
  client: Pick<SidecarClient, "backupRestore" | "cancelBackupRestore">,
  path: string,
  passphrase: string,
): Promise<void> {
  await client.backupRestore(path, passphrase);
  rememberUnlockPassphrase(null);
  const warnings = await activateAgentRuntime(null, null);
  if (warnings.length === 0) return;
  let cancelled = true;
  try {
    await client.cancelBackupRestore();
  } catch {
    cancelled = false;
  }
  const head = translate(cancelled ? "settings.backup.restartFailed" : "settings.backup.restartFailedStillQueued");
  throw new RestoreRestartFailed([head, ...warnings].join("\n"));
}
