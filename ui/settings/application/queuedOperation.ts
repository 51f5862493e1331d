// Operations the runtime performs at its next start are carried out by restarting it; when the restart
// fails the queued operation is taken back, and the message says whether that worked.

import type { CatalogKey } from "../../locales/catalogKey";
import type { TranslateFn } from "../../kit/i18n";

export const minExportPassphrase = 8;

/** The restart's own failure, worded so that it stands beside a lead saying the queue was taken back. */
export const restartReasonKey: CatalogKey = "settings.backup.restartReason";

export async function restartFailureText(
  t: TranslateFn,
  cancel: () => Promise<unknown>,
  warnings: readonly string[],
  keys: { cancelled: CatalogKey; stillQueued: CatalogKey },
): Promise<string> {
  let lead: CatalogKey = keys.cancelled;
  try {
    await cancel();
  } catch {
    lead = keys.stillQueued;
  }
  return [t(lead), ...warnings].join("\n");
}
