import { NoBrowserRestartError, browserLifecycle, createSidecarLifecycle } from "./lifecycle";
import { installFakeHostBridge, type FakeHostBridge } from "./testing/fakeHostBridge";

let host: FakeHostBridge | undefined;
afterEach(() => {
  host?.remove();
  host = undefined;
});

describe("createSidecarLifecycle", () => {
  it("passes the exit payload on, calls restart listeners with no argument, and ends subscriptions", async () => {
    host = installFakeHostBridge();
    const lifecycle = createSidecarLifecycle();
    const exits: unknown[] = [];
    const restarts: unknown[][] = [];
    const endExit = lifecycle.onExit((exit) => exits.push(exit));
    const endRestart = lifecycle.onRestart((...args) => restarts.push(args));
    await Promise.resolve();

    host.emit("sidecar-exited", { status: "exit code: 1", logPath: "/logs/sidecar.log" });
    host.emit("sidecar-restarted", { attempt: 2 });
    expect(exits).toEqual([{ status: "exit code: 1", logPath: "/logs/sidecar.log" }]);
    expect(restarts).toEqual([[]]);

    endExit();
    endRestart();
    expect(host.attached()).toBe(0);
  });

  it("detaches a subscription ended before the host confirmed it", async () => {
    host = installFakeHostBridge();
    host.holdListening();
    const lifecycle = createSidecarLifecycle();
    lifecycle.onExit(() => undefined)();
    lifecycle.onRestart(() => undefined)();
    await host.confirmListening();
    expect(host.attached()).toBe(0);
  });

  it("restarts through sidecar_restart and rejects with the host's text", async () => {
    host = installFakeHostBridge();
    const lifecycle = createSidecarLifecycle();
    host.answer("sidecar_restart", () => null);
    await expect(lifecycle.restart()).resolves.toBeUndefined();
    const refusal = "this sidecar was started outside the app (TAVRELIN_SOCKET is set) — restart it yourself";
    host.answer("sidecar_restart", () => {
      throw refusal;
    });
    await expect(lifecycle.restart()).rejects.toBe(refusal);
    expect(host.calls).toEqual([
      { command: "sidecar_restart", args: {} },
      { command: "sidecar_restart", args: {} },
    ]);
  });

  it("is the browser lifecycle without the host", async () => {
    const lifecycle = createSidecarLifecycle();
    expect(lifecycle).toBe(browserLifecycle);
    expect(lifecycle.onExit(() => undefined)).toBeTypeOf("function");
    const failure = await lifecycle.restart().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(NoBrowserRestartError);
    expect((failure as Error).message).toBe("no sidecar process to restart in a browser build");
  });
});
