import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeHostBridge, type FakeHostBridge } from "../../runtime-client/testing/fakeHostBridge";
import { createUpdater, UpdateRestartError, type UpdateInfo, type UpdateService } from "./updater";
import { useAvailableUpdate, useUpdater } from "./useUpdater";

let host: FakeHostBridge;

beforeEach(() => {
  host = installFakeHostBridge();
  host.answer("plugin:updater|check", () => ({ rid: 7, version: "0.2.0", notes: "" }));
  host.answer("plugin:updater|download", ({ progressEvent }) => {
    host.emit(String(progressEvent), { event: "Started", data: { contentLength: 12_000_000 } });
    host.emit(String(progressEvent), { event: "Progress", data: { chunkLength: 3_000_000 } });
    host.emit(String(progressEvent), { event: "Finished" });
    return null;
  });
  host.answer("sidecar_stop", () => null);
  host.answer("sidecar_restart", () => null);
  host.answer("plugin:updater|install", () => null);
});

afterEach(() => host.remove());

const sequence = () => host.calls.map((c) => c.command);

async function offered(): Promise<UpdateInfo> {
  const info = await createUpdater()!.check();
  expect(info).not.toBeNull();
  return info!;
}

describe("installing an update", () => {
  it("downloads with progress, stops the runtime, then installs; empty notes read as none", async () => {
    const info = await offered();
    expect(info).toMatchObject({ version: "0.2.0", notes: null });
    const progress: [number, number | null][] = [];
    await info.install((done, total) => progress.push([done, total]));
    expect(sequence()).toEqual(["plugin:updater|check", "plugin:updater|download", "sidecar_stop", "plugin:updater|install"]);
    expect(progress).toEqual([
      [0, 12_000_000],
      [3_000_000, 12_000_000],
      [3_000_000, 12_000_000],
    ]);
    expect(host.calls[1]!.args).toMatchObject({ rid: 7 });
    expect(host.attached()).toBe(0);
  });

  it.each([
    ["download fails: nothing else happens", "plugin:updater|download", ["plugin:updater|download"], "no network"],
    ["stop fails: nothing is installed", "sidecar_stop", ["plugin:updater|download", "sidecar_stop"], "stop refused"],
  ])("%s", async (_, failing, calls, message) => {
    host.answer(failing, () => {
      throw message;
    });
    const info = await offered();
    host.calls.length = 0;
    await expect(info.install(() => undefined)).rejects.toBe(message);
    expect(sequence()).toEqual(calls);
  });

  it("a failed install restarts the runtime and rethrows the install's own failure", async () => {
    host.answer("plugin:updater|install", () => {
      throw "bad signature";
    });
    const info = await offered();
    await expect(info.install(() => undefined)).rejects.toBe("bad signature");
    expect(sequence().slice(-2)).toEqual(["plugin:updater|install", "sidecar_restart"]);
  });

  it("a failed install whose restart fails too gives both reasons", async () => {
    host.answer("plugin:updater|install", () => {
      throw new Error("disk full");
    });
    host.answer("sidecar_restart", () => {
      throw "spawn failed";
    });
    const info = await offered();
    const failure = await info.install(() => undefined).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(UpdateRestartError);
    expect(failure).toMatchObject({ installReason: "disk full", restartReason: "spawn failed" });
    expect((failure as Error).message).toContain("disk full");
    expect((failure as Error).message).toContain("spawn failed");
  });
});

function fakeService(overrides: Partial<UpdateService> & { install?: UpdateInfo["install"] } = {}): UpdateService {
  const info: UpdateInfo = { version: "0.2.0", notes: "fixes", install: overrides.install ?? (async () => undefined) };
  return {
    currentVersion: async () => "0.1.11",
    relaunch: async () => undefined,
    check: async () => info,
    ...overrides,
  };
}

describe("useUpdater", () => {
  it("reports progress as a share capped at 1, and null without an announced size; a second press does nothing", async () => {
    let report: (done: number, total: number | null) => void = () => undefined;
    let finish: () => void = () => undefined;
    let installs = 0;
    const service = fakeService({
      install: (onProgress) => {
        installs += 1;
        report = onProgress;
        return new Promise<void>((resolve) => (finish = resolve));
      },
    });
    const { result } = renderHook(() => useUpdater(service));
    await waitFor(() => expect(result.current.update?.version).toBe("0.2.0"));
    expect(result.current.current).toBe("0.1.11");
    act(() => result.current.install());
    expect(result.current.downloading).toBe(true);
    act(() => result.current.install());
    expect(installs).toBe(1);
    act(() => report(3_000_000, 12_000_000));
    expect(result.current.progress).toBe(0.25);
    act(() => report(13_000_000, 12_000_000));
    expect(result.current.progress).toBe(1);
    act(() => report(5, null));
    expect(result.current.progress).toBeNull();

    let checks = 0;
    service.check = async () => {
      checks += 1;
      return null;
    };
    act(() => result.current.check());
    expect(checks).toBe(0);

    await act(async () => finish());
    expect(result.current).toMatchObject({ downloading: false, installed: true, error: null });
  });

  it("shows the install's own text, or the translated text when the restart failed too; the update stays", async () => {
    let failure: unknown = "bad signature";
    const service = fakeService({ install: () => Promise.reject(failure) });
    const { result } = renderHook(() => useUpdater(service));
    await waitFor(() => expect(result.current.update).not.toBeNull());
    await act(async () => result.current.install());
    expect(result.current.error).toBe("bad signature");
    expect(result.current.update?.version).toBe("0.2.0");

    failure = new UpdateRestartError("disk full", "spawn failed");
    await act(async () => result.current.install());
    expect(result.current.error).toMatch(/disk full.*spawn failed.*Quit Tavrelin/);
  });

  it("shows a failed check's text, clears it on a good check, then shows a failed install's", async () => {
    let checkFails = true;
    const service = fakeService({
      check: async () => {
        if (checkFails) throw new Error("Could not resolve host: updates.example");
        return { version: "0.2.0", notes: null, install: () => Promise.reject("bad signature") };
      },
    });
    const { result } = renderHook(() => useUpdater(service));
    await waitFor(() => expect(result.current.error).toBe("Could not resolve host: updates.example"));

    checkFails = false;
    await act(async () => result.current.check());
    expect(result.current).toMatchObject({ error: null });
    await act(async () => result.current.install());
    expect(result.current).toMatchObject({ error: "bad signature" });
  });

  it("drops the answer of an older check when a newer one was started", async () => {
    const answers: ((v: UpdateInfo | null) => void)[] = [];
    const service = fakeService({ check: () => new Promise((resolve) => answers.push(resolve)) });
    const { result } = renderHook(() => useUpdater(service));
    act(() => result.current.check());
    await act(async () => answers[1]!(null));
    expect(result.current.upToDate).toBe(true);
    await act(async () => answers[0]!({ version: "9", notes: null, install: async () => undefined }));
    expect(result.current.update).toBeNull();
  });

  it("is unsupported and silent in a browser build", () => {
    host.remove();
    const { result } = renderHook(() => useUpdater());
    expect(result.current.supported).toBe(false);
    act(() => result.current.check());
    expect(result.current.checking).toBe(false);
  });
});

it("useAvailableUpdate gives the offered version once, and null for no update or a failure", async () => {
  const { result } = renderHook(() => useAvailableUpdate(fakeService()));
  await waitFor(() => expect(result.current).toBe("0.2.0"));
  const failing = renderHook(() => useAvailableUpdate(fakeService({ check: () => Promise.reject("offline") })));
  await act(async () => undefined);
  expect(failing.result.current).toBeNull();
});
