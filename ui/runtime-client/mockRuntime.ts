// The browser build's mock runtime, fetched the first time a page without the host needs it: the
// desktop window never loads it.

let pending: Promise<typeof import("./mock")> | undefined;

export function loadMockRuntime(): Promise<typeof import("./mock")> {
  pending ??= import("./mock");
  return pending;
}
