// The page's only door to the desktop host. In a plain browser `hostBridge` is absent and both accessors
// answer nothing, which is how the UI tells the desktop host from a browser build.

export type HostInvokeFn = (command: string, args?: Record<string, unknown>) => Promise<unknown>;
export type HostEvent<T = unknown> = { event: string; payload: T };
export type HostListenFn = <T = unknown>(
  event: string,
  handler: (event: HostEvent<T>) => void,
) => Promise<() => void>;

type HostBridge = {
  invoke?: (command: string, args: Record<string, unknown>) => Promise<unknown>;
  listen?: (event: string, handler: (event: HostEvent) => void) => Promise<() => void>;
};

function bridge(): HostBridge | undefined {
  const candidate = (globalThis as { hostBridge?: unknown }).hostBridge;
  return candidate && typeof candidate === "object" ? (candidate as HostBridge) : undefined;
}

/** The host's command-invoke function, looked up afresh at each use; nothing without the host. */
export function hostInvoke(): HostInvokeFn | undefined {
  const b = bridge();
  const invoke = b?.invoke;
  if (typeof invoke !== "function") return undefined;
  return (command, args = {}) => invoke.call(b, command, args);
}

/** The host's event-listen function; nothing without the host. */
export function hostListen(): HostListenFn | undefined {
  const b = bridge();
  const listen = b?.listen;
  if (typeof listen !== "function") return undefined;
  return ((event: string, handler: (event: HostEvent) => void) =>
    listen.call(b, event, handler)) as HostListenFn;
}
