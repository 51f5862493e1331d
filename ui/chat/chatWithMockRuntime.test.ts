// The store and operations against the browser-build mock runtime: its real replies, its real event
// stream and its timing, driven by fake timers.

import { SidecarClient } from "../runtime-client/sidecarClient";
import { createMockRuntime } from "../runtime-client/mock/runtime";
import { applyChatEvent } from "./applyChatEvent";
import { loadChatHistory, refreshChatThreads, sendChatMessage, stopChatTurn } from "./chatOperations";
import { chatStore, getChatThreadState, resetChatStoreForTests } from "./chatStore";

function start() {
  vi.useFakeTimers({ now: new Date("2025-03-10T15:00:00Z") });
  const runtime = createMockRuntime();
  runtime.eventBus.subscribe(applyChatEvent);
  const client = new SidecarClient((method, params) => runtime.call(method, params));
  return { client };
}

// Each runtime answer takes the mock's 60 ms; step the clock until the operation has had all of its answers.
async function settle<T>(promise: Promise<T>, ms = 60): Promise<T> {
  let done = false;
  void promise.then(
    () => (done = true),
    () => (done = true),
  );
  await vi.advanceTimersByTimeAsync(ms);
  for (let i = 0; i < 20 && !done; i += 1) await vi.advanceTimersByTimeAsync(60);
  return promise;
}

beforeEach(() => resetChatStoreForTests());
afterEach(() => vi.useRealTimers());

describe("the chat over the mock runtime", () => {
  it("streams a sent message's turn into its thread and ends it", async () => {
    const { client } = start();
    const { threadId } = (await settle(client.chatNew("supervisor"))) as { threadId: string };

    const outcome = await settle(sendChatMessage(client, "supervisor", "status please", threadId));
    expect(outcome).toEqual({ ok: true, threadId });
    expect(getChatThreadState(threadId)).toMatchObject({ inFlight: true, items: [{ kind: "local-operator" }] });
    expect(getChatThreadState(threadId)!.pendingTurn).toBeDefined();

    // A second send during the turn is refused here, before the runtime sees it.
    await expect(sendChatMessage(client, "supervisor", "again", threadId)).resolves.toMatchObject({ code: "turn-in-flight" });

    await vi.advanceTimersByTimeAsync(760);
    expect(getChatThreadState(threadId)!.pendingTurn!.delta).toBe('Mock reply to: "status please" — streamed over the synthetic event bridge.');
    expect(getChatThreadState(threadId)!.pendingTurn!.tools).toMatchObject([{ tool: "fleet.status", done: true, ok: true }]);

    await vi.advanceTimersByTimeAsync(240);
    const thread = getChatThreadState(threadId)!;
    expect(thread.inFlight).toBe(false);
    expect(thread.items.at(-1)).toMatchObject({ kind: "row", row: { role: "assistant" }, usage: { inputTokens: 812, outputTokens: 88 } });
    expect(chatStore.threads[0]!.threadId).toBe(threadId);

    // The runtime's history takes the place of the local rows; the usage footer goes with them.
    await settle(loadChatHistory(client, threadId, 60), 120);
    expect(getChatThreadState(threadId)!.items.map((i) => i.kind === "row" && [i.row.role, "usage" in i])).toEqual([
      ["operator", false],
      ["assistant", false],
    ]);
  });

  it("maps the runtime's refusal of a thread of another target and ends a stopped turn", async () => {
    const { client } = start();
    await settle(refreshChatThreads(client));
    expect(chatStore.threads.map((t) => t.threadId)).toEqual(["mock-thread-1"]);

    const refused = await settle(sendChatMessage(client, "agent-1", "hi", "mock-thread-1"));
    expect(refused).toMatchObject({ ok: false, code: "thread-target-mismatch" });
    expect(getChatThreadState("mock-thread-1")!.items).toMatchObject([{ kind: "local-error", code: "thread-target-mismatch" }]);

    await settle(sendChatMessage(client, "supervisor", "long job", "mock-thread-1"));
    await settle(stopChatTurn(client, "mock-thread-1"));
    const thread = getChatThreadState("mock-thread-1")!;
    expect(thread.inFlight).toBe(false);
    expect(thread.items.at(-1)).toMatchObject({ row: { role: "aborted", content: "[turn aborted: operator stop]" } });
    await vi.advanceTimersByTimeAsync(2000);
    expect(getChatThreadState("mock-thread-1")).toBe(thread);
  });
});
