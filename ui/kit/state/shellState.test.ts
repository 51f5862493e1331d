import { describe, expect, it, vi } from "vitest";
import { createShellStore } from "./shellState";

describe("shell store", () => {
  it("wakes no listener and keeps its state when an update reads back what is shown", () => {
    const store = createShellStore();
    const listener = vi.fn();
    store.subscribe(listener);
    store.update({ agents: [{ agentId: "a", name: "A" } as never], creditUusd: 5 });
    expect(listener).toHaveBeenCalledTimes(1);
    const before = store.get();

    store.update({ agents: [{ agentId: "a", name: "A" } as never], creditUusd: 5 });
    store.update((s) => ({ creditUusd: s.creditUusd }));
    expect(listener).toHaveBeenCalledTimes(1);
    expect(store.get()).toBe(before);

    store.update({ creditUusd: 6 });
    expect(listener).toHaveBeenCalledTimes(2);
    expect(store.get().creditUusd).toBe(6);
  });
});
