import { afterEach, describe, expect, it, vi } from "vitest";
import { browserLifecycle } from "../../runtime-client/lifecycle";
import { visibleBanners } from "../frame/banners";
import { dismissRekey, restartRuntime, runAgentFromPalette } from "./shellActions";
import { currentRekeyKey } from "./shellPoll";
import { createShellStore } from "../../kit/state/shellState";

afterEach(() => localStorage.clear());

const banners = (store: ReturnType<typeof createShellStore>) =>
  visibleBanners({
    state: store.get(),
    autonomyStatus: null,
    updateVersion: null,
    rekeyKey: currentRekeyKey(store.get()),
  });

describe("the rekey banner", () => {
  it("stays dismissed across a reload for the same notice and comes back for a new wallet address", () => {
    const store = createShellStore();
    store.update({ rekey: { code: "address_taken", accountAddress: "0xAA" }, walletAddress: "0xBB" });
    expect(banners(store)).toEqual(["rekeySwitch"]);
    dismissRekey(store);
    expect(localStorage.getItem("tavrelin.shell.rekeyDismissed")).toBe("address_taken|0xaa|0xbb");
    expect(banners(store)).toEqual([]);

    const reloaded = createShellStore();
    reloaded.update({ rekey: { code: "address_taken", accountAddress: "0xAA" }, walletAddress: "0xbb" });
    expect(banners(reloaded)).toEqual([]);
    reloaded.update({ walletAddress: "0xCC" });
    expect(banners(reloaded)).toEqual(["rekeySwitch"]);
    reloaded.update({ walletLocked: true });
    expect(banners(reloaded)).toEqual(["walletLocked"]);
  });
});

describe("the runtime-stopped banner's restart", () => {
  it("in a browser build reports that there is no process to restart, and reloads nothing", async () => {
    const store = createShellStore();
    const reload = vi.fn();
    await restartRuntime(browserLifecycle, store, reload);
    expect(store.get()).toMatchObject({ runtimeRestarting: false, runtimeRestartFailure: { kind: "browserRestart" } });
    expect(reload).not.toHaveBeenCalled();
  });

  it("reloads the page after a successful restart and relays the host's text otherwise", async () => {
    const store = createShellStore();
    const reload = vi.fn();
    const lifecycle = { ...browserLifecycle, restart: vi.fn(async () => undefined) };
    await restartRuntime(lifecycle, store, reload);
    expect(reload).toHaveBeenCalledTimes(1);
    lifecycle.restart.mockRejectedValueOnce("spawn sidecar failed: not found");
    await restartRuntime(lifecycle, store, reload);
    expect(store.get().runtimeRestartFailure).toEqual({ kind: "relayed", message: "spawn sidecar failed: not found" });
  });
});

it("the palette's Run keeps the agent id and the error text when the start fails, and goes on when the status fails", async () => {
  const store = createShellStore();
  const client = {
    walletStatus: vi.fn(async () => {
      throw new Error("status down");
    }),
    startAgent: vi.fn(async () => {
      throw new Error("no model configured");
    }),
  };
  await runAgentFromPalette(client as never, store, "agent-7");
  expect(client.startAgent).toHaveBeenCalledWith("agent-7", "user");
  expect(store.get().startFailure).toEqual({ agentId: "agent-7", reason: "no model configured" });
});
