import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { applyChatEvent } from "./applyChatEvent";
import { getChatThreadState, resetChatStoreForTests } from "./chatStore";
import { ChatThreadScreen, type ChatThreadScreenProps } from "./ChatThreadScreen";
import { chatRow, deferred, scriptedChatClient } from "./testing/scriptedChatClient";
import type { AgentConfig } from "../runtime-client/types";
import { setLocale } from "../kit/i18n";

const agents = [
  { agentId: "agent-a", name: "Scout", venue: "paper" },
  { agentId: "agent-b", name: "", venue: "polymarket" },
] as AgentConfig[];

const settle = () => act(async () => {
  for (let i = 0; i < 6; i++) await Promise.resolve();
});

function mount(runtime: ReturnType<typeof scriptedChatClient>, props: Partial<ChatThreadScreenProps> = {}) {
  const navigate = vi.fn();
  const onStartNewChat = vi.fn();
  const onChatTargetConsumed = vi.fn();
  const view = render(
    <ChatThreadScreen
      client={runtime.client}
      route="chat:t1"
      navigate={navigate}
      agents={agents}
      onChatTargetConsumed={onChatTargetConsumed}
      onStartNewChat={onStartNewChat}
      {...props}
    />,
  );
  return { ...view, navigate, onStartNewChat, onChatTargetConsumed };
}

const composer = () => screen.getByRole("textbox", { name: /Ask anything/ });
const type = (text: string) => fireEvent.change(composer(), { target: { value: text } });
const pressEnter = (element: Element = composer()) => fireEvent.keyDown(element, { key: "Enter" });
const sessions = (target: string) => async () => ({
  threads: [{ threadId: "t1", sessionId: "s1", target, title: null, archived: false, updatedAt: 1, spentToday: 0 }],
});

beforeEach(() => {
  resetChatStoreForTests();
  setLocale("en");
});
afterEach(() => vi.useRealTimers());

describe("ChatThreadScreen history", () => {
  it("polls every 2 s only while in flight, skips a tick while a poll is out, and merges only while in flight", async () => {
    vi.useFakeTimers();
    const runtime = scriptedChatClient([chatRow(1, "operator", "hi")]);
    mount(runtime);
    await settle();
    expect(runtime.chatHistory).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(4000));
    expect(runtime.chatHistory).toHaveBeenCalledTimes(1);

    act(() => applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" }));
    const slow = deferred();
    runtime.chatHistory.mockImplementation(() => slow.promise);
    await act(() => vi.advanceTimersByTimeAsync(2000));
    expect(runtime.chatHistory).toHaveBeenCalledTimes(2);
    expect(runtime.chatHistory).toHaveBeenLastCalledWith("t1", 60);
    await act(() => vi.advanceTimersByTimeAsync(4000));
    expect(runtime.chatHistory).toHaveBeenCalledTimes(2);

    // The turn ends before the slow answer comes back: that answer is not merged.
    act(() => applyChatEvent({ type: "chat.turn.finished", runId: "r1", threadId: "t1", sessionId: "s1", outcome: "completed", text: "done" }));
    await act(async () => slow.resolve({ rows: [] }));
    expect(getChatThreadState("t1")!.items.map((item) => item.kind)).toEqual(["row", "row"]);
    await act(() => vi.advanceTimersByTimeAsync(6000));
    expect(runtime.chatHistory).toHaveBeenCalledTimes(2);
  });

  it("shows load-older with a full first page and asks for 160 rows", async () => {
    // Tool rows draw nothing, which keeps a full page cheap to render.
    const rows = Array.from({ length: 60 }, (_, i) => chatRow(i + 1, "tool", `m${i}`, { toolName: "fleet.status" }));
    const runtime = scriptedChatClient(rows);
    mount(runtime);
    fireEvent.click(await screen.findByRole("button", { name: "Load older messages" }));
    await settle();
    expect(runtime.chatHistory).toHaveBeenLastCalledWith("t1", 160);
  });

  it("pins to the bottom under 80 px, shows the jump button past it, and pins again from the button", async () => {
    const runtime = scriptedChatClient([chatRow(1, "operator", "hi")]);
    mount(runtime);
    await settle();
    const pane = screen.getByTestId("chat-pane");
    Object.defineProperty(pane, "scrollHeight", { configurable: true, value: 1000 });
    Object.defineProperty(pane, "clientHeight", { configurable: true, value: 400 });
    const scrollTo = (top: number) => {
      pane.scrollTop = top;
      fireEvent.scroll(pane);
    };
    scrollTo(520);
    expect(screen.getByRole("button", { name: "Jump to latest" })).toBeInTheDocument();
    act(() => applyChatEvent({ type: "chat.turn.started", runId: "r1", threadId: "t1" }));
    expect(pane.scrollTop).toBe(520);
    scrollTo(521);
    expect(screen.queryByRole("button", { name: "Jump to latest" })).toBeNull();
    scrollTo(100);
    fireEvent.click(screen.getByRole("button", { name: "Jump to latest" }));
    expect(pane.scrollTop).toBe(1000);
  });

  it("titles the thread from the first stored operator message, cut at 60 characters", async () => {
    const runtime = scriptedChatClient([chatRow(1, "operator", `${"x".repeat(60)}y`)]);
    mount(runtime);
    expect(await screen.findByRole("heading", { name: `${"x".repeat(60)}…` })).toBeInTheDocument();
  });
});

describe("ChatThreadScreen item actions", () => {
  const refused = chatRow(2, "tool", "", {
    toolName: "fs.write",
    toolPayload: JSON.stringify({ error: "/srv/a.md is outside every configured write root (/home)" }),
  });

  it.each<[string, ReturnType<typeof chatRow>[], number, number]>([
    ["a refusal after the last operator message offers the grant", [chatRow(1, "operator", "write"), refused], 1, 1],
    ["a refusal before it does not", [chatRow(1, "operator", "write"), refused, chatRow(3, "operator", "other")], 0, 1],
  ])("%s; only the last operator message may be edited", async (_name, rows, cards, edits) => {
    mount(scriptedChatClient(rows));
    await screen.findAllByText(/write|other/);
    expect(screen.queryAllByRole("button", { name: /Allow a folder/ })).toHaveLength(cards);
    expect(screen.getAllByRole("button", { name: "Edit message" })).toHaveLength(edits);
  });
});

describe("ChatThreadScreen target picker", () => {
  it("opens on exactly '@', moves with wrapping arrows, and Enter picks without sending on a new chat", async () => {
    const runtime = scriptedChatClient();
    mount(runtime, { route: "chat-new" });
    type("@x");
    expect(screen.queryByRole("listbox")).toBeNull();
    type("@");
    const list = screen.getByRole("listbox");
    const selected = () => within(list).getByRole("option", { selected: true }).textContent;
    expect(selected()).toMatch(/^tavrelin/);
    fireEvent.keyDown(composer(), { key: "ArrowUp" });
    expect(selected()).toMatch(/^agent-b/);
    fireEvent.keyDown(composer(), { key: "ArrowDown" });
    fireEvent.keyDown(composer(), { key: "ArrowDown" });
    expect(selected()).toMatch(/^Scout/);
    pressEnter();
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(composer()).toHaveValue("");
    expect(screen.getByRole("button", { name: "Scout" })).toHaveAttribute("title", "agent-a");
    await settle();
    expect(runtime.chatNew).not.toHaveBeenCalled();
    expect(runtime.chatSend).not.toHaveBeenCalled();

    type("@");
    fireEvent.keyDown(composer(), { key: "Escape" });
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("inserts a mention from the composer's picker on an open thread", async () => {
    const runtime = scriptedChatClient();
    mount(runtime);
    type("@");
    fireEvent.click(within(screen.getByRole("listbox")).getByText("agent-b"));
    expect(composer()).toHaveValue("@agent-b ");
  });

  it("starts a new chat from the pill only for another target", async () => {
    const runtime = scriptedChatClient();
    runtime.chatSessions.mockImplementation(sessions("agent-a"));
    const { onStartNewChat } = mount(runtime);
    const pill = await screen.findByRole("button", { name: "Scout" });
    fireEvent.click(pill);
    expect(pill).toHaveAttribute("aria-expanded", "true");
    fireEvent.click(within(screen.getByRole("listbox")).getByText("Scout"));
    expect(onStartNewChat).not.toHaveBeenCalled();
    fireEvent.click(pill);
    fireEvent.click(within(screen.getByRole("listbox")).getByText("tavrelin"));
    expect(onStartNewChat).toHaveBeenCalledWith("supervisor");
  });
});

describe("ChatThreadScreen composer", () => {
  it("shows the approval mode once known, and puts it back when the change fails", async () => {
    const runtime = scriptedChatClient();
    const answer = deferred();
    runtime.chatGetAutoApprove.mockReturnValue(answer.promise);
    mount(runtime);
    await settle();
    expect(screen.queryByRole("button", { name: "Ask first" })).toBeNull();
    await act(async () => answer.resolve({ enabled: false }));
    runtime.chatSetAutoApprove.mockRejectedValue(new Error("offline"));
    fireEvent.click(screen.getByRole("button", { name: "Ask first" }));
    fireEvent.click(screen.getByRole("menuitemradio", { name: /Auto-approve/ }));
    expect(screen.getByRole("button", { name: "Auto-approve" })).toBeInTheDocument();
    await settle();
    expect(runtime.chatSetAutoApprove).toHaveBeenCalledWith(true);
    expect(screen.getByRole("button", { name: "Ask first" })).toBeInTheDocument();
  });

  it("counts a negative balance as none in the credit chip", () => {
    mount(scriptedChatClient(), { credit: { spentUusd: 2_000_000, balanceUusd: -500_000 } });
    expect(screen.getByTestId("credit-chip")).toHaveTextContent("2,000 / 2,000 credits");
  });

  it("sends with Enter, not with Shift and Enter, and swaps send for stop while in flight", async () => {
    const runtime = scriptedChatClient();
    mount(runtime);
    type("hello ");
    fireEvent.keyDown(composer(), { key: "Enter", shiftKey: true });
    expect(runtime.chatSend).not.toHaveBeenCalled();
    pressEnter();
    await settle();
    expect(runtime.chatSend).toHaveBeenCalledWith("supervisor", "hello", "t1");
    expect(composer()).toBeDisabled();
    fireEvent.click(screen.getByRole("button", { name: "Stop" }));
    expect(runtime.chatStop).toHaveBeenCalledWith("t1");
  });
});

describe("ChatThreadScreen sending (mends)", () => {
  it("a new chat sends once on a double Enter and opens the new thread", async () => {
    const runtime = scriptedChatClient();
    const made = deferred();
    runtime.chatNew.mockReturnValue(made.promise);
    const { navigate } = mount(runtime, { route: "chat-new", pendingChatTarget: "agent-a" });
    type("first");
    pressEnter();
    pressEnter();
    await act(async () => made.resolve({ threadId: "t-new" }));
    await settle();
    expect(runtime.chatNew).toHaveBeenCalledTimes(1);
    expect(runtime.chatNew).toHaveBeenCalledWith("agent-a");
    expect(runtime.chatSend).toHaveBeenCalledTimes(1);
    expect(navigate).toHaveBeenCalledWith("chat:t-new");
  });

  it("a refused first send keeps its new thread for the next send with the same target", async () => {
    const runtime = scriptedChatClient();
    runtime.chatSend.mockRejectedValueOnce(new Error("agent agent-a reached its daily token ceiling"));
    const { navigate } = mount(runtime, { route: "chat-new", pendingChatTarget: "agent-a" });
    type("first");
    pressEnter();
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent("This target has reached its daily token ceiling");
    expect(composer()).toHaveValue("first");
    expect(navigate).not.toHaveBeenCalled();
    pressEnter();
    await settle();
    expect(runtime.chatNew).toHaveBeenCalledTimes(1);
    expect(runtime.chatSend).toHaveBeenLastCalledWith("agent-a", "first", "t-new");
    expect(navigate).toHaveBeenCalledWith("chat:t-new");
  });

  it("shows a failed chat.new under the composer in the user's words", async () => {
    const runtime = scriptedChatClient();
    runtime.chatNew.mockRejectedValue("socket closed");
    mount(runtime, { route: "chat-new" });
    type("first");
    pressEnter();
    await settle();
    expect(screen.getByRole("alert")).toHaveTextContent("The message could not be sent: socket closed");
  });

  it("a refused send on an open thread puts the text back while the composer is still empty", async () => {
    const runtime = scriptedChatClient();
    const refused = deferred();
    runtime.chatSend.mockReturnValueOnce(refused.promise).mockRejectedValueOnce(new Error("boom"));
    mount(runtime);
    type("keep me");
    pressEnter();
    expect(composer()).toHaveValue("");
    await act(async () => refused.reject(new Error("boom")));
    await settle();
    expect(composer()).toHaveValue("keep me");
    expect(screen.getByText("The message could not be sent: boom")).toBeInTheDocument();

    const second = deferred();
    runtime.chatSend.mockReset().mockReturnValueOnce(second.promise);
    pressEnter();
    type("newer draft");
    await act(async () => second.reject(new Error("boom")));
    await settle();
    expect(composer()).toHaveValue("newer draft");
  });

  it("offers a new thread on a ceiling error, with the target the send used", async () => {
    const runtime = scriptedChatClient();
    runtime.chatSessions.mockImplementation(sessions("agent-a"));
    runtime.chatSend.mockRejectedValue(new Error("this thread reached its daily token ceiling"));
    const { onStartNewChat } = mount(runtime);
    await screen.findByRole("button", { name: "Scout" });
    type("more");
    pressEnter();
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Start a new thread" }));
    expect(onStartNewChat).toHaveBeenCalledWith("agent-a");
  });
});

describe("ChatThreadScreen greeting and notice", () => {
  it.each<[number, string]>([
    [23, "Good evening"],
    [12, "Good afternoon"],
    [9, "Good morning"],
  ])("greets at %d:59 with %s", (hour, greeting) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(2026, 0, 5, hour, 59));
    mount(scriptedChatClient(), { route: "chat-new" });
    expect(screen.getByRole("heading")).toHaveTextContent(greeting);
  });

  it("shows the runtime's warning and dismisses it", async () => {
    const runtime = scriptedChatClient();
    runtime.chatSend.mockResolvedValue({ threadId: "t1", messageId: 3, warning: "20 unarchived threads" });
    mount(runtime);
    type("x");
    pressEnter();
    expect(await screen.findByRole("status")).toHaveTextContent("Heads up: 20 unarchived threads");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByRole("status")).toBeNull();
  });
});
