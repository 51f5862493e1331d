import { afterEach, describe, expect, it, vi } from "vitest";
import { startTestRuntime, type TestRuntime } from "./testing";
import { insideWriteRoot, writeRootRefusalMarker } from "./chatTurn";
import { restoreMockState, snapshotMockState } from "./snapshot";

afterEach(() => {
  vi.useRealTimers();
});

async function send(rt: TestRuntime, text: string) {
  const sent = await rt.ask("chat.send", { target: "supervisor", threadId: "mock-thread-1", text });
  return { ...sent, runId: rt.events.find((e) => e.type === "chat.turn.started")!.runId as string };
}

const types = (rt: TestRuntime) => rt.events.map((e) => e.type);
const finishTail = ["message.delta", "message.delta", "message.delta", "chat.turn.finished"];

describe("scripted approval turn", () => {
  it.each([
    ["allow-once", true],
    ["deny", false],
  ])("waits for approval.resolve (%s), then ends the tool call and the turn", async (decision, ok) => {
    const rt = startTestRuntime();
    const { runId } = await send(rt, "/mock approval");
    await vi.advanceTimersByTimeAsync(5_000);
    expect(types(rt)).toEqual(["chat.turn.started", "tool.start", "approval.requested"]);
    const requested = rt.events[2]!;
    expect(requested).toMatchObject({ runId, approvalId: `${runId}-a1`, severity: "warning" });
    expect((requested.facts as any).diff).toContain("+++");
    expect((await rt.ask("approval.pending")).map((a: any) => a.id)).toContain(`${runId}-a1`);
    expect(await rt.refusal("chat.send", { target: "supervisor", threadId: "mock-thread-1", text: "again" })).toMatch(
      /already running/,
    );

    await rt.ask("approval.resolve", { id: `${runId}-a1`, decision, by: "user:gui" });
    await vi.advanceTimersByTimeAsync(1_000);
    expect(types(rt).slice(3)).toEqual(["approval.resolved", "tool.end", ...finishTail]);
    expect(rt.events[3]).toMatchObject({ approvalId: `${runId}-a1`, decision, resolvedBy: "user:gui" });
    expect(rt.events[4]).toMatchObject({ toolCallId: `${runId}-t1`, ok });
    expect(rt.events.at(-1)).toMatchObject({ outcome: "completed", runId });
  });

  it("cut short by a restart, ends in an aborted row of its run while its approval stays pending", async () => {
    const rt = startTestRuntime();
    const { runId } = await send(rt, "/mock approval");
    await vi.advanceTimersByTimeAsync(400);
    const restarted = startTestRuntime({ state: restoreMockState(snapshotMockState(rt.state), Date.now()) });
    const { rows } = await restarted.ask("chat.history", { threadId: "mock-thread-1" });
    expect(rows.slice(-2)).toEqual([
      expect.objectContaining({ role: "operator", content: "/mock approval", runId }),
      expect.objectContaining({ role: "aborted", content: "[turn aborted: runtime restarted]", runId }),
    ]);
    expect((await restarted.ask("approval.pending")).map((a: any) => [a.id, a.runId])).toContainEqual([`${runId}-a1`, runId]);
    // A thread whose turn finished gets nothing added by a later start.
    const again = startTestRuntime({ state: restoreMockState(snapshotMockState(restarted.state), Date.now()) });
    expect((await again.ask("chat.history", { threadId: "mock-thread-1" })).rows).toHaveLength(rows.length);
  });

  it("stopped while it waits, closes its approval and never goes on", async () => {
    const rt = startTestRuntime();
    const { runId } = await send(rt, "/mock approval");
    await vi.advanceTimersByTimeAsync(400);
    expect(await rt.ask("chat.stop", { threadId: "mock-thread-1" })).toEqual({ stopped: true });
    await vi.advanceTimersByTimeAsync(2_000);
    expect(types(rt).slice(3)).toEqual(["approval.resolved", "chat.turn.finished"]);
    expect(rt.events.at(-1)).toMatchObject({ outcome: "aborted" });
    expect((await rt.ask("approval.pending")).map((a: any) => a.id)).not.toContain(`${runId}-a1`);
  });
});

describe("scripted question turn", () => {
  it("asks, lists the question as pending, and goes on once it is answered", async () => {
    const rt = startTestRuntime();
    const { runId } = await send(rt, "/mock question");
    await vi.advanceTimersByTimeAsync(3_000);
    expect(types(rt)).toEqual(["chat.turn.started", "question.asked"]);
    const asked = rt.events[1]!;
    expect(asked).toMatchObject({ runId, questionId: `${runId}-q1`, allowFreeform: true });
    expect(asked.options).toHaveLength(2);
    const [pending] = await rt.ask("question.pending");
    expect(pending).toMatchObject({ id: `${runId}-q1`, runId, question: asked.question });

    expect(await rt.ask("question.resolve", { id: `${runId}-q1`, selectedIndex: 1, freeform: "and why", by: "user:gui" })).toEqual({
      ok: true,
    });
    await vi.advanceTimersByTimeAsync(1_000);
    expect(types(rt).slice(2)).toEqual(["question.answered", ...finishTail]);
    expect(rt.events[2]).toEqual({
      type: "question.answered",
      questionId: `${runId}-q1`,
      resolvedBy: "user:gui",
      selectedIndex: 1,
      freeform: "and why",
    });
    expect(await rt.ask("question.pending")).toEqual([]);
    expect(await rt.ask("question.resolve", { id: `${runId}-q1`, selectedIndex: 0 })).toEqual({
      ok: false,
      error: `question ${runId}-q1 was already answered`,
    });
  });

  it.each([
    [{ id: "nope", selectedIndex: 0 }, "no pending question nope"],
    [{ selectedIndex: 5 }, "selectedIndex 5 is not an option of question"],
    [{ freeform: "   " }, "question.resolve needs selectedIndex or freeform"],
  ])("answers ok false for %j and keeps the question", async (answer, error) => {
    const rt = startTestRuntime();
    const { runId } = await send(rt, "/mock question");
    await vi.advanceTimersByTimeAsync(500);
    const result = await rt.ask("question.resolve", { id: `${runId}-q1`, ...answer });
    expect(result.ok).toBe(false);
    expect(result.error).toContain(error);
    expect(await rt.ask("question.pending")).toHaveLength(1);
  });
});

describe("scripted write turn", () => {
  it("refuses a path outside the write roots with the marker, and writes once its folder is granted", async () => {
    const rt = startTestRuntime();
    await send(rt, "/mock write /srv/notes/today.md");
    await vi.advanceTimersByTimeAsync(2_500);
    expect(types(rt)).toEqual(["chat.turn.started", "tool.start", "tool.end"]);
    await vi.advanceTimersByTimeAsync(1_500);
    expect(types(rt)).toEqual(["chat.turn.started", "tool.start", "tool.end", ...finishTail]);
    expect(rt.events[2]).toMatchObject({ ok: false });
    const { rows } = await rt.ask("chat.history", { threadId: "mock-thread-1" });
    const toolRow = rows.find((r: any) => r.role === "tool");
    expect(toolRow).toMatchObject({ toolName: "fs.write" });
    expect(JSON.parse(toolRow.toolPayload).error).toBe(
      `/srv/notes/today.md ${writeRootRefusalMarker}~/Tavrelin/workspace)`,
    );

    await rt.ask("config.setFsWriteRoot", { path: "/srv/notes", allowed: true });
    await rt.ask("chat.retry", { threadId: "mock-thread-1" });
    await vi.advanceTimersByTimeAsync(1_500);
    const after = (await rt.ask("chat.history", { threadId: "mock-thread-1" })).rows.filter((r: any) => r.role === "tool");
    expect(after).toHaveLength(1);
    expect(JSON.parse(after[0].toolPayload)).toEqual({ path: "/srv/notes/today.md", bytesWritten: 512 });
  });

  it.each([
    ["~/Tavrelin/workspace/a.md", true],
    ["~/Tavrelin/workspace", true],
    ["~/Tavrelin/workspace-other/a.md", false],
    ["~/Tavrelin/workspace/../secrets.txt", false],
    ["/srv/notes/x", false],
  ])("insideWriteRoot(%s) is %s", (path, inside) => {
    expect(insideWriteRoot(path, ["~/Tavrelin/workspace/"])).toBe(inside);
  });
});
