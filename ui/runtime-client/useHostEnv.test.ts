import { act, renderHook, waitFor } from "@testing-library/react";
import { hostEnvDefaults, useHostEnv } from "./useHostEnv";
import { installFakeHostBridge, type FakeHostBridge } from "./testing/fakeHostBridge";

let host: FakeHostBridge | undefined;
afterEach(() => {
  host?.remove();
  host = undefined;
});

const settle = () => act(async () => {});

describe("useHostEnv", () => {
  it("in a plain browser shows the defaults and changes nothing", async () => {
    const { result } = renderHook(() => useHostEnv());
    expect(result.current.supported).toBe(false);
    act(() => result.current.set({ debugJudgment: false }));
    expect(result.current.env).toEqual(hostEnvDefaults);
    await expect(result.current.restart()).resolves.toBe(false);
    expect(result.current.needsRestart).toBe(false);
  });

  it("reads the file, writes the merged record, and asks for a restart until one succeeds", async () => {
    host = installFakeHostBridge();
    host.answer("host_env_get", () => ({ debugJudgment: false, insecurePaperAutounlock: false }));
    host.answer("host_env_set", () => null);
    host.answer("sidecar_restart", () => null);
    const { result } = renderHook(() => useHostEnv());
    expect(result.current.supported).toBe(true);
    await waitFor(() => expect(result.current.env.debugJudgment).toBe(false));

    act(() => result.current.set({ insecurePaperAutounlock: true }));
    expect(result.current.env).toEqual({ debugJudgment: false, insecurePaperAutounlock: true });
    await settle();
    expect(result.current.needsRestart).toBe(true);
    expect(host.calls.find((c) => c.command === "host_env_set")?.args).toEqual({
      env: { debugJudgment: false, insecurePaperAutounlock: true },
    });

    let restarted: boolean | undefined;
    await act(async () => {
      restarted = await result.current.restart();
    });
    expect(restarted).toBe(true);
    expect(result.current).toMatchObject({ needsRestart: false, restarts: 1, restarting: false, error: null });
  });

  it("keeps the defaults when the read fails, and a later write carries the default of the other flag", async () => {
    host = installFakeHostBridge();
    host.answer("host_env_get", () => {
      throw "host-env.json: permission denied (os error 13)";
    });
    host.answer("host_env_set", () => null);
    const { result } = renderHook(() => useHostEnv());
    await waitFor(() => expect(result.current.error).toBe("host-env.json: permission denied (os error 13)"));
    expect(result.current.env).toEqual(hostEnvDefaults);

    act(() => result.current.set({ insecurePaperAutounlock: true }));
    expect(result.current.error).toBeNull();
    await settle();
    expect(host.calls.at(-1)).toEqual({
      command: "host_env_set",
      args: { env: { debugJudgment: true, insecurePaperAutounlock: true } },
    });
  });

  it("keeps a failed write shown with its error, and merges each set over the record shown", async () => {
    host = installFakeHostBridge();
    host.answer("host_env_get", () => ({ ...hostEnvDefaults }));
    host.answer("host_env_set", () => {
      throw new Error("disk full");
    });
    const { result } = renderHook(() => useHostEnv());
    await settle();
    act(() => {
      result.current.set({ debugJudgment: false });
      result.current.set({ insecurePaperAutounlock: true });
    });
    await settle();
    expect(result.current.env).toEqual({ debugJudgment: false, insecurePaperAutounlock: true });
    expect(result.current.error).toBe("Error: disk full");
    expect(result.current.needsRestart).toBe(false);
  });

  it("keeps a change made before the first read answered", async () => {
    host = installFakeHostBridge();
    let answerRead: (env: unknown) => void = () => undefined;
    host.answer("host_env_get", () => new Promise((resolve) => (answerRead = resolve)));
    host.answer("host_env_set", () => null);
    const { result } = renderHook(() => useHostEnv());
    act(() => result.current.set({ debugJudgment: false }));
    await act(async () => answerRead({ debugJudgment: true, insecurePaperAutounlock: false }));
    expect(result.current.env.debugJudgment).toBe(false);
  });

  it("refuses a second restart while one runs, and shows a failed restart's text", async () => {
    host = installFakeHostBridge();
    host.answer("host_env_get", () => ({ ...hostEnvDefaults }));
    let finish: (fail: boolean) => void = () => undefined;
    const noToken = "no sidecar token — this build did not spawn the sidecar";
    host.answer(
      "sidecar_restart",
      () => new Promise((resolve, reject) => (finish = (fail) => (fail ? reject(noToken) : resolve(null)))),
    );
    const { result } = renderHook(() => useHostEnv());
    await settle();

    let first: Promise<boolean> = Promise.resolve(false);
    act(() => {
      first = result.current.restart();
    });
    expect(result.current.restarting).toBe(true);
    await expect(result.current.restart()).resolves.toBe(false);
    expect(host.calls.filter((c) => c.command === "sidecar_restart")).toHaveLength(1);

    await act(async () => finish(true));
    await expect(first).resolves.toBe(false);
    expect(result.current).toMatchObject({
      restarting: false,
      restarts: 0,
      error: noToken,
    });
  });
});
