import { afterEach, describe, expect, it } from "vitest";
import { scriptedClient } from "../../agent-config/testing";
import { installFakeHostBridge } from "../../runtime-client/testing/fakeHostBridge";
import { restoreBackup } from "./onboardingRestore";

let host: ReturnType<typeof installFakeHostBridge> | undefined;
afterEach(() => host?.remove());

describe("restoring a backup", () => {
  it.each([
    [true, "nothing was restored and the queued restore has been cancelled"],
    [false, "it will run the next time this app starts"],
  ])("a failed restart with a cancel that works: %s", async (cancelWorks, text) => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => {
      throw new Error("spawn failed");
    });
    const { client, methods } = scriptedClient({
      "wallet.backupRestore": () => null,
      "wallet.cancelBackupRestore": () => {
        if (!cancelWorks) throw new Error("gone");
        return null;
      },
    });
    const failure = await restoreBackup(client, "/b.tvbackup", "pw").catch((e: Error) => e);
    expect(failure?.message).toContain(text);
    expect(failure?.message).toContain("spawn failed");
    expect(methods()).toEqual(["wallet.backupRestore", "wallet.cancelBackupRestore"]);
  });

  it("a working restart leaves the restore to run", async () => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => null);
    const { client, calls } = scriptedClient({ "wallet.backupRestore": () => null });
    await restoreBackup(client, "/b.tvbackup", "pw");
    expect(calls).toEqual([{ method: "wallet.backupRestore", params: { path: "/b.tvbackup", passphrase: "pw", confirm: "restore-backup" } }]);
  });
});
