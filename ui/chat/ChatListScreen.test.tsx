import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { applyChatEvent } from "./applyChatEvent";
import type { ChatListClient } from "./chatClient";
import { ChatListScreen } from "./ChatListScreen";
import { refreshChatThreads } from "./chatOperations";
import { resetChatStoreForTests } from "./chatStore";
import type { ChatThreadSummary } from "./chatTypes";

const now = Date.now();
const thread = (threadId: string, extra: Partial<ChatThreadSummary>): ChatThreadSummary => ({
  threadId,
  sessionId: `s-${threadId}`,
  target: "supervisor",
  title: null,
  archived: false,
  updatedAt: now,
  spentToday: 0,
  ...extra,
});

/** A runtime holding a few threads, refusing titles the way the browser-build mock does. */
function fakeRuntime(threads: ChatThreadSummary[]) {
  const calls: string[] = [];
  const client: ChatListClient = {
    chatSessions: async () => ({ threads: threads.map((t) => ({ ...t })) }),
    chatRename: async (threadId, title) => {
      calls.push(`rename ${threadId} ${JSON.stringify(title)}`);
      const trimmed = title.trim();
      if (trimmed.length < 1 || trimmed.length > 120) throw new Error("chat.rename title must be 1..120 characters after trimming");
      threads = threads.map((t) => (t.threadId === threadId ? { ...t, title: trimmed } : t));
      return { renamed: true };
    },
    chatArchive: async (threadId) => {
      calls.push(`archive ${threadId}`);
      threads = threads.map((t) => (t.threadId === threadId ? { ...t, archived: true } : t));
      return { archived: true };
    },
  };
  return { client, calls };
}

const fixture = () => [
  // Minutes, not seconds: the texts must not change while a loaded machine runs the test.
  thread("t1", { title: "Weekly plan", updatedAt: now - 60_000 }),
  thread("t2", { preview: "what about rates", target: "agent-7", updatedAt: now - 120_000 }),
  thread("t3", { updatedAt: now - 7_200_000 }),
];

function rows() {
  return within(screen.getByRole("list")).getAllByRole("listitem");
}

async function openMenuOf(row: HTMLElement) {
  fireEvent.click(within(row).getByRole("button", { name: "Thread options" }));
  await act(() => new Promise((resolve) => setTimeout(resolve, 5)));
}

async function startRename(row: HTMLElement) {
  await openMenuOf(row);
  await userEvent.click(screen.getByRole("menuitem", { name: "Rename" }));
}

beforeEach(() => {
  resetChatStoreForTests();
  // The ages are read at render time; on a loaded machine the seconds since `now` must not move them.
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(now);
});
afterEach(() => vi.useRealTimers());

describe("ChatListScreen", () => {
  it("lists the threads by title, preview or the untitled text, with target and age", async () => {
    const navigate = vi.fn();
    render(<ChatListScreen client={fakeRuntime(fixture()).client} navigate={navigate} />);
    await waitFor(() => expect(rows()).toHaveLength(3));
    expect(rows().map((row) => row.textContent)).toEqual(["Weekly plan1m ago", "what about rates@agent-72m ago", "Untitled chat2h ago"]);
    // The top bar holds the screen's heading; the list adds none of its own.
    expect(screen.queryByRole("heading")).toBeNull();

    act(() => applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t2" }));
    const dots = rows().map((row) => row.querySelector("[data-running]") !== null);
    expect(dots).toEqual([false, true, false]);

    await userEvent.click(screen.getByText("what about rates"));
    expect(navigate).toHaveBeenLastCalledWith("chat:t2");
  });

  it("shows the empty state with a new-chat button when nothing is listed", async () => {
    const navigate = vi.fn();
    render(<ChatListScreen client={fakeRuntime([thread("a", { archived: true })]).client} navigate={navigate} />);
    expect(await screen.findByText(/No chats yet/)).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "New chat" }));
    expect(navigate).toHaveBeenCalledWith("chat-new");
  });

  it("renames inline: the field holds the title, Escape leaves without a call, Enter sends the text as typed", async () => {
    const runtime = fakeRuntime(fixture());
    render(<ChatListScreen client={runtime.client} navigate={() => {}} />);
    await waitFor(() => expect(rows()).toHaveLength(3));

    await startRename(rows()[1]!);
    const field = screen.getByRole("textbox", { name: "Thread title" });
    expect(field).toHaveValue("");
    expect(field).toHaveFocus();
    expect(field).toHaveAttribute("maxLength", "120");

    // Rename on another row moves the field there; the first row's edit is lost.
    await userEvent.type(field, "lost");
    await startRename(rows()[0]!);
    expect(screen.getAllByRole("textbox")).toHaveLength(1);
    expect(screen.getByRole("textbox", { name: "Thread title" })).toHaveValue("Weekly plan");

    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(runtime.calls).toEqual([]);

    await startRename(rows()[0]!);
    await userEvent.clear(screen.getByRole("textbox"));
    await userEvent.type(screen.getByRole("textbox"), "  Budget  {Enter}");
    await waitFor(() => expect(screen.queryByRole("textbox")).toBeNull());
    expect(runtime.calls).toEqual(['rename t1 "  Budget  "']);
    expect(rows()[0]).toHaveTextContent("Budget");
  });

  it("keeps the text being typed while the rows around it change: a turn starts, a thread arrives, the title moves", async () => {
    const runtime = fakeRuntime(fixture());
    render(<ChatListScreen client={runtime.client} navigate={() => {}} />);
    await waitFor(() => expect(rows()).toHaveLength(3));
    await startRename(rows()[1]!);
    await userEvent.type(screen.getByRole("textbox"), "Rates watch");

    act(() => applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" }));
    const elsewhere = fakeRuntime([
      thread("t0", { title: "Newest", updatedAt: now - 30_000 }),
      ...fixture().map((t) => (t.threadId === "t2" ? { ...t, title: "Renamed elsewhere" } : t)),
    ]);
    await act(() => refreshChatThreads(elsewhere.client));

    expect(rows()).toHaveLength(4);
    expect(rows()[0]).toHaveTextContent("Newest");
    const field = screen.getByRole("textbox", { name: "Thread title" });
    expect(rows()[2]).toContainElement(field);
    expect(field).toHaveValue("Rates watch");
    expect(field).toHaveFocus();
    await userEvent.keyboard("!{Enter}");
    await waitFor(() => expect(runtime.calls).toEqual(['rename t2 "Rates watch!"']));
  });

  it("starts the field from the title shown as it opened, whatever the title becomes before a key is typed", async () => {
    const runtime = fakeRuntime(fixture());
    render(<ChatListScreen client={runtime.client} navigate={() => {}} />);
    await waitFor(() => expect(rows()).toHaveLength(3));
    await startRename(rows()[0]!);
    const elsewhere = fakeRuntime(fixture().map((t) => (t.threadId === "t1" ? { ...t, title: "Renamed elsewhere" } : t)));
    await act(() => refreshChatThreads(elsewhere.client));
    expect(screen.getByRole("textbox", { name: "Thread title" })).toHaveValue("Weekly plan");
    await userEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(runtime.calls).toEqual(['rename t1 "Weekly plan"']));
  });

  it("keeps the field open with the runtime's refusal on the row, and Escape clears it", async () => {
    const runtime = fakeRuntime(fixture());
    render(<ChatListScreen client={runtime.client} navigate={() => {}} />);
    await waitFor(() => expect(rows()).toHaveLength(3));
    await startRename(rows()[2]!);
    await userEvent.type(screen.getByRole("textbox"), "   ");
    await userEvent.click(screen.getByRole("button", { name: "Save" }));

    const alert = await screen.findByRole("alert");
    expect(alert).toHaveTextContent("chat.rename title must be 1..120 characters after trimming");
    expect(rows()[2]).toContainElement(alert);
    expect(screen.getByRole("textbox")).toHaveValue("   ");

    await userEvent.type(screen.getByRole("textbox"), "{Escape}");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("archives on Delete at once, without confirming, and the thread drops out", async () => {
    const runtime = fakeRuntime(fixture());
    render(<ChatListScreen client={runtime.client} navigate={() => {}} />);
    await waitFor(() => expect(rows()).toHaveLength(3));
    await openMenuOf(rows()[0]!);
    await userEvent.click(screen.getByRole("menuitem", { name: "Delete" }));
    await waitFor(() => expect(rows()).toHaveLength(2));
    expect(runtime.calls).toEqual(["archive t1"]);
    expect(screen.queryByText("Weekly plan")).toBeNull();
  });
});
