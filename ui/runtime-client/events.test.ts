import { subscribeSidecarEvents, type SidecarEvent } from "./events";
import { mockEventBus } from "./mock";
import { loadMockRuntime } from "./mockRuntime";
import { installFakeHostBridge, type FakeHostBridge } from "./testing/fakeHostBridge";

let host: FakeHostBridge | undefined;
afterEach(() => {
  host?.remove();
  host = undefined;
});

describe("subscribeSidecarEvents", () => {
  it("hands on object payloads with a text type and drops every other payload", async () => {
    host = installFakeHostBridge();
    const seen: SidecarEvent[] = [];
    const end = subscribeSidecarEvents((e) => seen.push(e));
    await Promise.resolve();
    const good = { type: "message.delta", threadId: "t1", text: "hi" };
    for (const payload of ["message.delta", 42, null, undefined, [], { type: 7 }, { kind: "x" }, good]) {
      host.emit("sidecar-event", payload);
    }
    host.emit("sidecar-exited", { type: "not-this-event" });
    expect(seen).toEqual([good]);
    end();
    host.emit("sidecar-event", good);
    expect(seen).toHaveLength(1);
    expect(host.attached()).toBe(0);
  });

  it("detaches once the host confirms, when ended before that", async () => {
    host = installFakeHostBridge();
    host.holdListening();
    const handler = vi.fn();
    const end = subscribeSidecarEvents(handler);
    end();
    await host.confirmListening();
    expect(host.attached("sidecar-event")).toBe(0);
    host.emit("sidecar-event", { type: "chat.turn.started" });
    expect(handler).not.toHaveBeenCalled();
  });

  it("uses the mock's event bus without the host, once the mock has loaded", async () => {
    const seen: SidecarEvent[] = [];
    const end = subscribeSidecarEvents((e) => seen.push(e));
    await loadMockRuntime();
    mockEventBus.emit({ type: "tool.start", tool: "x" });
    end();
    mockEventBus.emit({ type: "tool.end" });
    expect(seen).toEqual([{ type: "tool.start", tool: "x" }]);
  });
});
