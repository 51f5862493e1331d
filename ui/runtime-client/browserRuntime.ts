// The runtime of a plain browser build: the mock runtime and its event bus. Loaded lazily so that the
// transport works the same whether or not the mock module is part of the build.

import type { SidecarEvent } from "./events";

export type MockEventBus = { subscribe(listener: (event: SidecarEvent) => void): () => void };
export type BrowserRuntime = {
  mockSidecar: (method: string, params: unknown) => Promise<unknown>;
  mockEventBus: MockEventBus;
};

const modules = import.meta.glob<BrowserRuntime>("./mock/index.ts");

export const noBrowserRuntimeMessage = "no agent runtime in this build";

export async function loadBrowserRuntime(): Promise<BrowserRuntime> {
  const load = modules["./mock/index.ts"];
  if (!load) throw new Error(noBrowserRuntimeMessage);
  return load();
}
