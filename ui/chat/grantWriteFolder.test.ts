import { applyChatEvent } from "./applyChatEvent";
import { mergeChatHistory } from "./chatOperations";
import { getChatThreadState, resetChatStoreForTests } from "./chatStore";
import { grantWriteFolder } from "./grantWriteFolder";
import { chatRow, scriptedChatClient } from "./testing/scriptedChatClient";

const openDialog = vi.fn();
vi.mock("../runtime-client/openDialog", () => ({
  openDialog: (options: unknown) => openDialog(options),
  chosenPath: (answer: unknown) => (typeof answer === "string" && answer !== "" ? answer : null),
}));

const rows = [chatRow(1, "operator", "/mock write /srv/notes/a.md"), chatRow(2, "tool", "refused", { toolName: "fs.write" })];

function boundTo(runtime: ReturnType<typeof scriptedChatClient>, boundSeq: number | undefined) {
  return { client: runtime.client, threadId: "t1" as string | undefined, boundSeq, pickerTitle: "Choose a folder" };
}

beforeEach(() => {
  resetChatStoreForTests();
  openDialog.mockReset();
  mergeChatHistory("t1", rows);
});

describe("grantWriteFolder", () => {
  it("asks for one folder from the refusal's folder, grants it and runs the turn again", async () => {
    const runtime = scriptedChatClient(rows);
    openDialog.mockResolvedValue("/srv/notes");
    await grantWriteFolder(boundTo(runtime, 1), "/srv/notes");
    expect(openDialog).toHaveBeenCalledWith({ directory: true, multiple: false, title: "Choose a folder", defaultPath: "/srv/notes" });
    expect(runtime.setFsWriteRoot).toHaveBeenCalledWith("/srv/notes", true);
    expect(runtime.chatRetry).toHaveBeenCalledWith("t1");
    expect(getChatThreadState("t1")!.inFlight).toBe(true);
  });

  it("offers no starting folder when the refusal has none, and stops when the dialog is cancelled", async () => {
    const runtime = scriptedChatClient(rows);
    openDialog.mockResolvedValue(null);
    await grantWriteFolder(boundTo(runtime, 1));
    expect(openDialog).toHaveBeenCalledWith({ directory: true, multiple: false, title: "Choose a folder" });
    expect(runtime.setFsWriteRoot).not.toHaveBeenCalled();
    expect(runtime.chatRetry).not.toHaveBeenCalled();
  });

  it("keeps the folder but does not retry after a newer operator message", async () => {
    const runtime = scriptedChatClient(rows);
    openDialog.mockImplementation(async () => {
      mergeChatHistory("t1", [...rows, chatRow(3, "operator", "never mind")]);
      return "/srv";
    });
    await grantWriteFolder(boundTo(runtime, 1));
    expect(runtime.setFsWriteRoot).toHaveBeenCalledWith("/srv", true);
    expect(runtime.chatRetry).not.toHaveBeenCalled();
  });

  it("does nothing without a thread or while the thread is in flight", async () => {
    const runtime = scriptedChatClient(rows);
    await grantWriteFolder({ ...boundTo(runtime, 1), threadId: undefined });
    applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" });
    await grantWriteFolder(boundTo(runtime, 1));
    expect(openDialog).not.toHaveBeenCalled();
  });

  it.each<[string, (runtime: ReturnType<typeof scriptedChatClient>) => void, string]>([
    ["the dialog", () => openDialog.mockRejectedValue(new Error("no display")), "no display"],
    ["the grant", (rt) => rt.setFsWriteRoot.mockRejectedValue(new Error("not a folder")), "not a folder"],
    ["the retry", (rt) => rt.chatRetry.mockRejectedValue(new Error("chat: nothing to retry")), "chat: nothing to retry"],
  ])("fails with the message when %s fails", async (_name, breakIt, message) => {
    const runtime = scriptedChatClient(rows);
    openDialog.mockResolvedValue("/srv");
    breakIt(runtime);
    await expect(grantWriteFolder(boundTo(runtime, 1))).rejects.toThrow(message);
  });
});
