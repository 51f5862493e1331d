import { act, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeHostBridge, type FakeHostBridge } from "../../runtime-client/testing/fakeHostBridge";
import { useKeepAwake, useKeepAwakePreference } from "./keepAwake";
import type { AutonomyStatus } from "../../runtime-client/types";
import { useAutonomyControl, type AutonomyClient } from "../../kit/hooks/useAutonomyControl";

describe("useKeepAwake", () => {
  let host: FakeHostBridge;
  let refuse = false;
  beforeEach(() => {
    refuse = false;
    host = installFakeHostBridge();
    host.answer("set_keep_awake", () => {
      if (refuse) throw "power request failed: no logind (os error 2)";
      return null;
    });
  });
  afterEach(() => host.remove());

  const sent = () => host.calls.map((c) => c.args.enabled);

  it("sends false at mount, true once when turned on, false twice when turned off, false at unmount", async () => {
    const { rerender, unmount } = renderHook(({ pref, active }) => useKeepAwake(pref, active), {
      initialProps: { pref: true, active: false },
    });
    expect(sent()).toEqual([false]);
    rerender({ pref: true, active: true });
    expect(sent()).toEqual([false, true]);
    rerender({ pref: false, active: true });
    expect(sent()).toEqual([false, true, false, false]);
    rerender({ pref: true, active: true });
    unmount();
    expect(sent()).toEqual([false, true, false, false, true, false]);
  });

  it("reports the host's refusal as the error, and a later success clears it", async () => {
    refuse = true;
    const { result, rerender } = renderHook(({ pref }) => useKeepAwake(pref, true), { initialProps: { pref: true } });
    await waitFor(() => expect(result.current).toBe("power request failed: no logind (os error 2)"));
    refuse = false;
    rerender({ pref: false });
    await waitFor(() => expect(result.current).toBeNull());
  });

  it("sends nothing in a browser build", () => {
    host.remove();
    const { result } = renderHook(() => useKeepAwake(true, true));
    expect(result.current).toBeNull();
    expect(host.calls).toEqual([]);
  });
});

it("the keep-awake preference is on only for a stored 1 and is written as 1 or 0", () => {
  localStorage.setItem("tavrelin-keep-awake", "true");
  const { result } = renderHook(() => useKeepAwakePreference());
  expect(result.current.enabled).toBe(false);
  act(() => result.current.setEnabled(true));
  expect(result.current.enabled).toBe(true);
  expect(localStorage.getItem("tavrelin-keep-awake")).toBe("1");
  act(() => result.current.setEnabled(false));
  expect(localStorage.getItem("tavrelin-keep-awake")).toBe("0");
  localStorage.clear();
});

describe("useAutonomyControl", () => {
  afterEach(() => vi.useRealTimers());

  function fakeClient(): AutonomyClient & { calls: string[] } {
    const calls: string[] = [];
    return {
      calls,
      autonomyStatus: vi.fn(async () => {
        calls.push("status");
        return { globalStopped: false, controllerStopped: false, agents: [] };
      }),
      stopAutonomy: vi.fn(async (id?: string) => void calls.push(`stop:${id ?? "all"}`)),
      resumeAutonomy: vi.fn(async (id?: string) => void calls.push(`resume:${id ?? "all"}`)),
    };
  }

  it("reads the status now and every 3 s; stop and resume refresh it afterwards", async () => {
    vi.useFakeTimers();
    const client = fakeClient();
    const { result, unmount } = renderHook(() => useAutonomyControl(client));
    await act(async () => vi.advanceTimersByTimeAsync(6_000));
    expect(client.calls).toEqual(["status", "status", "status"]);
    await act(async () => result.current.stop());
    await act(async () => result.current.resume("exit-controller"));
    expect(client.calls.slice(3)).toEqual(["stop:all", "status", "resume:exit-controller", "status"]);
    expect(client.stopAutonomy).toHaveBeenCalledWith(undefined);
    unmount();
    await act(async () => vi.advanceTimersByTimeAsync(9_000));
    expect(client.calls).toHaveLength(7);
  });

  it("hands a failed stop to the caller without a refresh, and keeps the last status on a failed read", async () => {
    const client = fakeClient();
    const { result } = renderHook(() => useAutonomyControl(client));
    await waitFor(() => expect(result.current.status).not.toBeNull());
    client.stopAutonomy = async () => {
      throw new Error("runtime busy");
    };
    client.autonomyStatus = async () => {
      throw new Error("gone");
    };
    client.calls.length = 0;
    await expect(result.current.stop("a")).rejects.toThrow("runtime busy");
    expect(client.calls).toEqual([]);
    await expect(result.current.resume()).resolves.toBeUndefined();
    expect(result.current.status).toMatchObject({ globalStopped: false });
  });

  it("drops an answer older than the last applied one and asks nothing more while a poll is unanswered", async () => {
    vi.useFakeTimers();
    const pending: ((status: AutonomyStatus) => void)[] = [];
    const client: AutonomyClient = {
      autonomyStatus: vi.fn(() => new Promise<AutonomyStatus>((resolve) => pending.push(resolve))),
      stopAutonomy: vi.fn(async () => undefined),
      resumeAutonomy: vi.fn(async () => undefined),
    };
    const status = (globalStopped: boolean, stateUnreadable?: string): AutonomyStatus => ({
      globalStopped,
      controllerStopped: false,
      agents: [{ agentId: "a", stopped: globalStopped, ...(stateUnreadable ? { stateUnreadable } : {}) }],
    });
    const { result } = renderHook(() => useAutonomyControl(client));
    // The first poll hangs: 9 s of ticks send nothing more.
    await act(async () => vi.advanceTimersByTimeAsync(9_000));
    expect(client.autonomyStatus).toHaveBeenCalledTimes(1);

    // Stop's refresh answers first; the hung poll's older answer must not undo it.
    let stopped: Promise<void> = Promise.resolve();
    act(() => {
      stopped = result.current.stop();
    });
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(pending).toHaveLength(2);
    await act(async () => pending[1]!(status(true, "corrupt")));
    await act(async () => stopped);
    await act(async () => pending[0]!(status(false)));
    expect(result.current.status).toEqual(status(true, "corrupt"));

    // With the poll answered, the ticks go on.
    await act(async () => vi.advanceTimersByTimeAsync(3_000));
    expect(client.autonomyStatus).toHaveBeenCalledTimes(3);
  });
});
