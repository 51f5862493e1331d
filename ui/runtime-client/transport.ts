// The one function every runtime call goes through, and the wrappers around it: the call log and the
// agents-changed and approvals-changed notifications. The transport adds nothing to a call: no time-out,
// no retry, no translation of errors.

import { createListenerSet, errorText, type ListenerSet } from "../kit";
import { hostInvoke } from "./host";
import { loadMockRuntime } from "./mockRuntime";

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
      recordRpcCall({ at, method, ms: Date.now() - at, ok: false, error: errorText(reason, "standard") });
      throw reason;
    }
    recordRpcCall({ at, method, ms: Date.now() - at, ok: true });
    return result;
  };
}

export const agentsChangingMethods: readonly string[] = ["config.setAgents", "agents.setHidden"];
// A decision takes an approval off the pending list, wherever in the UI it was made.
export const approvalsChangingMethods: readonly string[] = ["approval.resolve"];

// Listeners in the order added; one added twice is held once.
const agentsChangedListeners = createListenerSet("heldOnce");
const approvalsChangedListeners = createListenerSet("heldOnce");

export function onAgentsChanged(listener: () => void): () => void {
  return agentsChangedListeners.add(listener);
}

export function onApprovalsChanged(listener: () => void): () => void {
  return approvalsChangedListeners.add(listener);
}

// Notifies after a successful call of one of `methods`; a failed call notifies nobody.
function notifyingAfter(methods: readonly string[], listeners: ListenerSet, inner: SidecarTransport): SidecarTransport {
  return async (method, params) => {
    const result = await inner(method, params);
    if (methods.includes(method)) listeners.notify();
    return result;
  };
}

export function withAgentsChangedNotify(inner: SidecarTransport): SidecarTransport {
  return notifyingAfter(agentsChangingMethods, agentsChangedListeners, inner);
}

export function withApprovalsChangedNotify(inner: SidecarTransport): SidecarTransport {
  return notifyingAfter(approvalsChangingMethods, approvalsChangedListeners, inner);
}

/** Chooses the host's `sidecar_rpc` or the browser mock once, at build time of the transport. */
export function createSidecarTransport(): SidecarTransport {
  const invoke = hostInvoke();
  // Without the host, the mock's chunk is fetched now, beside the first render, not on the first call.
  if (!invoke) loadMockRuntime().catch(() => undefined);
  const inner: SidecarTransport = invoke
    ? (method, params) => invoke("sidecar_rpc", { method, params })
    : (method, params) => loadMockRuntime().then((mock) => mock.mockSidecar(method, params));
  return withCallLog(inner);
}
