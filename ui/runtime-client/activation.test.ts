import { setLocale, translate } from "../kit/i18n";
import { activateAgentRuntime, onActivationBusy, rememberUnlockPassphrase } from "./activation";
import { installFakeHostBridge, type FakeHostBridge } from "./testing/fakeHostBridge";

let host: FakeHostBridge | undefined;
const busy: boolean[] = [];
let stopBusy: () => void;

beforeEach(() => {
  setLocale("en");
  busy.length = 0;
  stopBusy = onActivationBusy((b) => busy.push(b));
});
afterEach(() => {
  stopBusy();
  rememberUnlockPassphrase(null);
  host?.remove();
  host = undefined;
});

function restartsOf(h: FakeHostBridge) {
  return h.calls.filter((c) => c.command === "sidecar_restart");
}

describe("activateAgentRuntime", () => {
  it.each([
    ["absent", undefined, 1],
    ["false", { hot: false }, 1],
    ["not exactly true", { hot: "true" as unknown as boolean }, 1],
    ["true", { hot: true }, 0],
  ])("with hot %s restarts %i times, then unlocks with the remembered passphrase", async (_l, hint, restarts) => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => null);
    rememberUnlockPassphrase("correct horse");
    const unlock = vi.fn(async () => ({ unlocked: true }));
    await expect(activateAgentRuntime(unlock, hint)).resolves.toEqual([]);
    expect(restartsOf(host)).toHaveLength(restarts);
    expect(restartsOf(host).every((c) => Object.keys(c.args).length === 0)).toBe(true);
    expect(unlock).toHaveBeenCalledExactlyOnceWith("correct horse");
    expect(busy).toEqual([true, false]);
  });

  it("turns a rejected restart into one translated warning and skips the unlock step", async () => {
    host = installFakeHostBridge();
    const refusal = "this sidecar was started outside the app (TAVRELIN_SOCKET is set) — restart it yourself";
    host.answer("sidecar_restart", () => {
      throw refusal;
    });
    rememberUnlockPassphrase("pw");
    const unlock = vi.fn(async () => undefined);
    const warnings = await activateAgentRuntime(unlock);
    expect(warnings).toEqual([translate("shell.transport.activateWarning", { reason: refusal })]);
    expect(warnings[0]).toContain(refusal);
    expect(unlock).not.toHaveBeenCalled();

    host.answer("sidecar_restart", () => {
      throw new Error("spawn failed");
    });
    const restored = await activateAgentRuntime(unlock, null, "shell.transport.restoreActivateWarning");
    expect(restored).toEqual([translate("shell.transport.restoreActivateWarning", { reason: "spawn failed" })]);
    expect(busy).toEqual([true, false, true, false]);
  });

  it("without the host and without hot returns nothing at once and runs no unlock step", async () => {
    rememberUnlockPassphrase("pw");
    const unlock = vi.fn(async () => undefined);
    await expect(activateAgentRuntime(unlock)).resolves.toEqual([]);
    expect(unlock).not.toHaveBeenCalled();
    expect(busy).toEqual([true, false]);
    // With hot true no restart is needed, so the unlock runs in a browser build too.
    await activateAgentRuntime(unlock, { hot: true });
    expect(unlock).toHaveBeenCalledWith("pw");
  });

  it("restarts without unlocking when no passphrase is remembered, and ignores a failing unlock", async () => {
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => null);
    const unlock = vi.fn(async () => {
      throw "wrong passphrase";
    });
    await expect(activateAgentRuntime(unlock)).resolves.toEqual([]);
    expect(unlock).not.toHaveBeenCalled();
    expect(restartsOf(host)).toHaveLength(1);

    rememberUnlockPassphrase("stale");
    await expect(activateAgentRuntime(unlock)).resolves.toEqual([]);
    expect(unlock).toHaveBeenCalledOnce();
  });

  it("keeps one busy period across overlapping activations and reads the passphrase after the restart", async () => {
    host = installFakeHostBridge();
    const pending: (() => void)[] = [];
    host.answer("sidecar_restart", () => new Promise<void>((resolve) => pending.push(() => resolve())));
    const unlock = vi.fn(async () => undefined);
    rememberUnlockPassphrase("old");
    const runs = [activateAgentRuntime(unlock), activateAgentRuntime(unlock), activateAgentRuntime(unlock)];
    rememberUnlockPassphrase("new");
    for (const resolve of pending) resolve();
    await Promise.all(runs);
    expect(busy).toEqual([true, false]);
    expect(unlock.mock.calls).toEqual([["new"], ["new"], ["new"]]);
  });

  it("still ends the busy period and resolves when a busy listener throws", async () => {
    const report = vi.fn();
    vi.stubGlobal("reportError", report);
    const stopFaulty = onActivationBusy(() => {
      throw new Error("listener fault");
    });
    await expect(activateAgentRuntime(undefined, { hot: true })).resolves.toEqual([]);
    stopFaulty();
    vi.unstubAllGlobals();
    expect(busy).toEqual([true, false]);
    expect(report).toHaveBeenCalledTimes(2);
  });

  it("keeps the passphrase out of storage and the console", async () => {
    const logged = (["log", "info", "warn", "error", "debug"] as const).map((m) => vi.spyOn(console, m));
    host = installFakeHostBridge();
    host.answer("sidecar_restart", () => null);
    rememberUnlockPassphrase("s3cret-passphrase");
    await activateAgentRuntime(async () => {
      throw new Error("unlock failed");
    });
    const stored = [localStorage, sessionStorage].flatMap((s) =>
      Object.keys(s).map((k) => `${k}=${s.getItem(k) ?? ""}`),
    );
    expect(stored.join()).not.toContain("s3cret");
    for (const spy of logged) expect(JSON.stringify(spy.mock.calls)).not.toContain("s3cret");
    logged.forEach((spy) => spy.mockRestore());
  });
});
