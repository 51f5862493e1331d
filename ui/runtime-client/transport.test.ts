import { hostInvoke, hostListen } from "./host";
import {
  createSidecarTransport,
  onAgentsChanged,
  onApprovalsChanged,
  readRpcCallLog,
  withAgentsChangedNotify,
  withApprovalsChangedNotify,
  withCallLog,
  type SidecarTransport,
} from "./transport";

const mockSidecar = vi.hoisted(() => vi.fn(async (method: string) => ({ mocked: method })));
vi.mock("./mock", () => ({ mockSidecar, mockEventBus: { subscribe: () => () => undefined } }));

type Bridge = { invoke: ReturnType<typeof vi.fn>; listen?: unknown };
function installBridge(invoke: (command: string, args: Record<string, unknown>) => Promise<unknown>): Bridge {
  const bridge = { invoke: vi.fn(invoke) };
  (globalThis as { hostBridge?: unknown }).hostBridge = bridge;
  return bridge;
}

afterEach(() => {
  delete (globalThis as { hostBridge?: unknown }).hostBridge;
  vi.useRealTimers();
});

describe("call log", () => {
  it("keeps the newest 500 calls, newest first, without params or results", async () => {
    const logged = withCallLog(async (method) => ({ secret: `result of ${method}` }));
    for (let i = 0; i <= 500; i += 1) await logged(`m.${i}`, { passphrase: "hunter22" });
    const log = readRpcCallLog();
    expect(log).toHaveLength(500);
    expect(log[0]!.method).toBe("m.500");
    expect(log[499]!.method).toBe("m.1");
    expect(log.some((r) => r.method === "m.0")).toBe(false);
    expect(Object.keys(log[0]!)).toEqual(["at", "method", "ms", "ok"]);
    expect(JSON.stringify(log)).not.toMatch(/hunter22|result of/);
    // A copy: changing it leaves the log alone.
    log.length = 0;
    expect(readRpcCallLog()).toHaveLength(500);
  });

  it("logs a failure with its text and rejects with the very same value", async () => {
    const hostText = "sidecar connection closed";
    const mockError = new Error("wallet is locked");
    const failing: SidecarTransport = async (method) => {
      throw method === "host.call" ? hostText : mockError;
    };
    const logged = withCallLog(failing);
    await expect(logged("host.call", null)).rejects.toBe(hostText);
    await expect(logged("mock.call", { passphrase: "p" })).rejects.toBe(mockError);
    const [mockRecord, hostRecord] = readRpcCallLog();
    expect(hostRecord).toMatchObject({ method: "host.call", ok: false, error: "sidecar connection closed" });
    expect(mockRecord).toMatchObject({ method: "mock.call", ok: false, error: "Error: wallet is locked" });
    expect(Object.keys(mockRecord!)).toEqual(["at", "method", "ms", "ok", "error"]);
  });

  it("stamps the start time and whole milliseconds, appending in the order calls settle", async () => {
    vi.useFakeTimers({ now: 1_700_000_000_000 });
    const delayed = withCallLog(
      (method) => new Promise((resolve) => setTimeout(() => resolve(null), method === "slow" ? 300 : 100)),
    );
    const slow = delayed("slow", null);
    await vi.advanceTimersByTimeAsync(50);
    const fast = delayed("fast", null);
    await vi.advanceTimersByTimeAsync(300);
    await Promise.all([slow, fast]);
    const [newest, older] = readRpcCallLog();
    expect(older).toEqual({ at: 1_700_000_000_050, method: "fast", ms: 100, ok: true });
    expect(newest).toEqual({ at: 1_700_000_000_000, method: "slow", ms: 300, ok: true });
  });
});

describe("agents-changed notification", () => {
  it.each([
    ["agents", withAgentsChangedNotify, onAgentsChanged, ["config.setAgents", "agents.setHidden"]],
    ["approvals", withApprovalsChangedNotify, onApprovalsChanged, ["approval.resolve"]],
  ] as const)("%s: fires once after a successful change, after the call was logged, and never on failure", async (_name, wrap, listen, changing) => {
    let fail = false;
    const stack = wrap(
      withCallLog(async () => {
        if (fail) throw "refused";
        return { agents: [] };
      }),
    );
    const seen: string[] = [];
    const stop = listen(() => seen.push(readRpcCallLog()[0]!.method));

    for (const method of changing) await stack(method, null);
    for (const other of ["agents.setEnabled", "agents.setVenue", "config.getAgents", "agents.remove", "approval.pending"]) {
      await stack(other, null);
    }
    fail = true;
    for (const method of changing) await expect(stack(method, null)).rejects.toBe("refused");
    expect(seen).toEqual(changing);
    stop();
  });

  it("holds a listener once, calls listeners in order, and removes harmlessly twice", async () => {
    const stack = withAgentsChangedNotify(async () => "ok");
    const calls: string[] = [];
    const first = () => calls.push("first");
    const stopFirst = onAgentsChanged(first);
    const stopAgain = onAgentsChanged(first);
    const stopSecond = onAgentsChanged(() => calls.push("second"));

    await expect(stack("config.setAgents", {})).resolves.toBe("ok");
    expect(calls).toEqual(["first", "second"]);

    stopFirst();
    stopAgain();
    await stack("config.setAgents", {});
    expect(calls).toEqual(["first", "second", "second"]);
    stopSecond();
    await stack("config.setAgents", {});
    expect(calls).toHaveLength(3);
  });
});

describe("createSidecarTransport", () => {
  it("sends every call through the host's sidecar_rpc, chosen once, and logs it", async () => {
    const bridge = installBridge(async (_command, args) => ({ echoed: args.method }));
    const transport = createSidecarTransport();
    // A bridge that disappears later changes nothing: the choice is made when the transport is built.
    delete (globalThis as { hostBridge?: unknown }).hostBridge;

    await expect(transport("wallet.unlock", { passphrase: "p", sessionTtlMs: null })).resolves.toEqual({
      echoed: "wallet.unlock",
    });
    expect(bridge.invoke).toHaveBeenCalledWith("sidecar_rpc", {
      method: "wallet.unlock",
      params: { passphrase: "p", sessionTtlMs: null },
    });
    expect(mockSidecar).not.toHaveBeenCalled();
    expect(readRpcCallLog()[0]).toMatchObject({ method: "wallet.unlock", ok: true });
  });

  it("passes the host's rejection text through unchanged", async () => {
    installBridge(async () => {
      throw "connect: sidecar not reachable";
    });
    await expect(createSidecarTransport()("ping", null)).rejects.toBe("connect: sidecar not reachable");
  });

  it("answers through the mock runtime without the host", async () => {
    expect(hostInvoke()).toBeUndefined();
    expect(hostListen()).toBeUndefined();
    await expect(createSidecarTransport()("wallet.status", null)).resolves.toEqual({ mocked: "wallet.status" });
    expect(mockSidecar).toHaveBeenCalledWith("wallet.status", null);
  });
});
