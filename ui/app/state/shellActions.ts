// Actions of the frame that call the runtime or the host: the palette's Run command, the banners'
// restart, protection resume and rekey switch, and the stop/resume-all confirmations.

import { archiveChatThread, renameChatThread } from "../../chat";
import type { ChatListClient } from "../../chat";
import type { RouteId } from "../../kit/navigation";
import { NoBrowserRestartError, type SidecarLifecycle } from "../../runtime-client/lifecycle";
import type { SidecarClient } from "../../runtime-client/sidecarClient";
import { storageKeys, writeStorage } from "../../kit/storage";
import type { AutonomyControl } from "../../kit/hooks/useAutonomyControl";
import { errorText } from "../../kit";
import type { ShellStore } from "../../kit/state/shellState";
import { currentRekeyKey } from "./shellPoll";

export async function runAgentFromPalette(
  client: Pick<SidecarClient, "walletStatus" | "startAgent">,
  store: ShellStore,
  agentId: string,
): Promise<void> {
  store.update({ startFailure: null });
  try {
    const status = await client.walletStatus();
    if (status?.hasWallet === true && status.unlocked !== true) {
      store.update({ unlockOpen: true });
      return;
    }
  } catch {
    // Starting tells the user what is wrong, if anything.
  }
  try {
    await client.startAgent(agentId, "user");
  } catch (reason) {
    store.update({ startFailure: { agentId, reason: errorText(reason) } });
  }
}

export async function restartRuntime(lifecycle: SidecarLifecycle, store: ShellStore, reload: () => void): Promise<void> {
  store.update({ runtimeRestarting: true, runtimeRestartFailure: null });
  try {
    await lifecycle.restart();
  } catch (reason) {
    store.update({
      runtimeRestarting: false,
      runtimeRestartFailure:
        reason instanceof NoBrowserRestartError ? { kind: "browserRestart" } : { kind: "relayed", message: errorText(reason) },
    });
    return;
  }
  reload();
}

export async function resumeProtection(autonomy: Pick<AutonomyControl, "resume">, store: ShellStore): Promise<void> {
  store.update({ protectionResumeBusy: true, protectionResumeError: null });
  try {
    await autonomy.resume("exit-controller");
  } catch (reason) {
    store.update({ protectionResumeError: errorText(reason) });
  } finally {
    store.update({ protectionResumeBusy: false });
  }
}

export async function switchRekey(client: Pick<SidecarClient, "accountLogin">, store: ShellStore): Promise<void> {
  store.update({ rekeySwitchBusy: true, rekeySwitchError: null });
  try {
    await client.accountLogin({ asWallet0: true });
    store.update({ rekey: null });
  } catch (reason) {
    store.update({ rekeySwitchError: errorText(reason) });
  } finally {
    store.update({ rekeySwitchBusy: false });
  }
}

export function dismissRekey(store: ShellStore): void {
  const key = currentRekeyKey(store.get());
  if (key === null) return;
  writeStorage(storageKeys.shellRekeyDismissed, key);
  store.update({ rekeyDismissedKey: key, rekeySwitchError: null });
}

const confirmFields = {
  stop: { open: "confirmStopOpen", busy: "stopBusy", error: "stopError" },
  resume: { open: "confirmResumeOpen", busy: "resumeBusy", error: "resumeError" },
} as const;

/** The confirm button of the stop-all or resume-all dialog: closes on success, shows the error otherwise. */
export async function confirmAll(
  which: keyof typeof confirmFields,
  autonomy: Pick<AutonomyControl, "stop" | "resume">,
  store: ShellStore,
): Promise<void> {
  const fields = confirmFields[which];
  store.update({ [fields.busy]: true, [fields.error]: null });
  try {
    await (which === "stop" ? autonomy.stop() : autonomy.resume());
    store.update({ [fields.open]: false });
  } catch (reason) {
    store.update({ [fields.error]: errorText(reason) });
  } finally {
    store.update({ [fields.busy]: false });
  }
}

/** The sidebar's rename: a title of blanks sends nothing; a failure is not shown (the list shows its own). */
export function renameThreadFromSidebar(client: ChatListClient, threadId: string, title: string): void {
  if (title.trim() === "") return;
  renameChatThread(client, threadId, title).catch(() => undefined);
}

/** The sidebar's delete: leaves the thread's own route for the chat list once the archive succeeded. */
export function archiveThreadFromSidebar(
  client: ChatListClient,
  threadId: string,
  routeWhenChosen: RouteId,
  navigate: (route: RouteId) => void,
): Promise<void> {
  return archiveChatThread(client, threadId).then(
    () => {
      if (routeWhenChosen === `chat:${threadId}`) navigate("chats");
    },
    () => undefined,
  );
}
