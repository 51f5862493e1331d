// The one function every runtime call goes through, and the two wrappers around it: the call log and
// the agents-changed notification. The transport adds nothing to a call: no time-out, no retry, no
// translation of errors.

import { hostInvoke } from "./host";
import { mockSidecar } from "./mock";

export type SidecarTransport = (method: string, params: unknown) => Promise<unknown>;

export type RpcCallRecord = {
  at: number;
  method: string;
  ms: number;
  ok: boolean;
  error?: string;
};

export const rpcCallLogCapacity = 500;

// Page memory only: a reload empties it and nothing writes it to storage. Params and results never get
// in, so passphrases and recovery phrases sent through the transport never reach the log.
const rpcCallLog: RpcCallRecord[] = [];

/** The page's standard conversion of a rejection to text: a text unchanged, an error as "Name: message". */
export function rejectionText(reason: unknown): string {
  return String(reason);
}

export function recordRpcCall(record: RpcCallRecord): void {
  rpcCallLog.push(record);
  if (rpcCallLog.length > rpcCallLogCapacity) rpcCallLog.splice(0, rpcCallLog.length - rpcCallLogCapacity);
}

/** A copy of the call log, newest first. */
export function readRpcCallLog(): RpcCallRecord[] {
  return rpcCallLog.slice().reverse();
}

export function withCallLog(inner: SidecarTransport): SidecarTransport {
  return async (method, params) => {
    const at = Date.now();
    let result: unknown;
    try {
      result = await inner(method, params);
    } catch (reason) {
      recordRpcCall({ at, method, ms: Date.now() - at, ok: false, error: rejectionText(reason) });
      throw reason;
    }
    recordRpcCall({ at, method, ms: Date.now() - at, ok: true });
    return result;
  };
}

export const agentsChangingMethods: readonly string[] = ["config.setAgents", "agents.setHidden"];

// A Set keeps insertion order and holds a listener added twice only once.
const agentsChangedListeners = new Set<() => void>();

export function onAgentsChanged(listener: () => void): () => void {
  agentsChangedListeners.add(listener);
  return () => {
    agentsChangedListeners.delete(listener);
  };
}

export function withAgentsChangedNotify(inner: SidecarTransport): SidecarTransport {
  return async (method, params) => {
    const result = await inner(method, params);
    if (agentsChangingMethods.includes(method)) {
      for (const listener of [...agentsChangedListeners]) listener();
    }
    return result;
  };
}

/** Chooses the host's `sidecar_rpc` or the browser mock once, at build time of the transport. */
export function createSidecarTransport(): SidecarTransport {
  const invoke = hostInvoke();
  const inner: SidecarTransport = invoke
    ? (method, params) => invoke("sidecar_rpc", { method, params })
    : (method, params) => mockSidecar(method, params);
  return withCallLog(inner);
}
