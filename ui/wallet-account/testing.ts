// Test helpers of the wallet views.

import { activateAgentRuntime } from "../runtime-client/activation";
import { installFakeHostBridge } from "../runtime-client/testing/fakeHostBridge";

/** The passphrase the page remembers for the re-unlock, read the way a runtime restart reads it. */
export async function rememberedPassphrase(): Promise<string | null> {
  const host = installFakeHostBridge();
  host.answer("sidecar_restart", () => null);
  let seen: string | null = null;
  try {
    await activateAgentRuntime(async (passphrase) => {
      seen = passphrase;
    });
  } finally {
    host.remove();
  }
  return seen;
}
