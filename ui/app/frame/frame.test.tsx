import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { archiveThreadFromSidebar, renameThreadFromSidebar } from "../state/shellActions";
import { Sidebar, type SidebarProps, type SidebarThreadEntry } from "./Sidebar";
import { CommandPalette } from "./CommandPalette";
import { TopBar } from "./TopBar";

const thread = (n: number): SidebarThreadEntry => ({
  threadId: `t${n}`,
  title: `Thread ${n}`,
  preview: null,
  target: n === 1 ? "agent-a" : "supervisor",
  inFlight: false,
});

function sidebar(overrides: Partial<SidebarProps> = {}) {
  const props: SidebarProps = {
    current: "run",
    agents: [{ agentId: "a1", label: "Alpha", active: true }],
    agentsBusy: false,
    pendingApprovals: 0,
    onNavigate: vi.fn(),
    globalStopped: false,
    onStopAll: vi.fn(),
    onResumeAll: vi.fn(),
    chatThreads: [thread(1), thread(2), thread(3)],
    onNewChat: vi.fn(),
    onRenameThread: vi.fn(),
    onArchiveThread: vi.fn(),
    ...overrides,
  };
  const view = render(<Sidebar {...props} />);
  return { props, ...view, rerenderWith: (more: Partial<SidebarProps>) => view.rerender(<Sidebar {...props} {...more} />) };
}

describe("Sidebar", () => {
  it.each([
    [0, null],
    [5, "5"],
  ])("with %i pending approvals shows badge %s", (count, badge) => {
    sidebar({ pendingApprovals: count });
    const entry = screen.getByRole("button", { name: /^Dashboard/ });
    expect(entry.textContent).toBe(badge === null ? "Dashboard" : `Dashboard${badge}`);
  });

  it("shows the skeleton while agents load, even with none, and the create-first button otherwise", async () => {
    const { rerenderWith, props } = sidebar({ agents: [], agentsBusy: true });
    expect(screen.getByLabelText("Loading")).toHaveAttribute("aria-busy", "true");
    expect(screen.queryByText("＋ Create your first agent")).toBeNull();
    rerenderWith({ agentsBusy: false });
    await userEvent.click(screen.getByText("＋ Create your first agent"));
    expect(props.onNavigate).toHaveBeenCalledWith("agent-new");
    expect(screen.queryByText("＋ New agent")).toBeNull();
  });

  it("collapses the chat list when a fourth thread arrives, unless the user chose already", async () => {
    const { rerenderWith, props } = sidebar();
    expect(screen.getByRole("button", { name: /^Chats/ })).toHaveAttribute("aria-expanded", "true");
    rerenderWith({ chatThreads: [thread(1), thread(2), thread(3), thread(4)] });
    expect(screen.getByRole("button", { name: /^Chats/ })).toHaveAttribute("aria-expanded", "false");
    await userEvent.click(screen.getByRole("button", { name: /^Chats/ }));
    expect(props.onNavigate).toHaveBeenCalledWith("chats");
    expect(screen.getByRole("button", { name: /^Chats/ })).toHaveAttribute("aria-expanded", "true");
    rerenderWith({ chatThreads: [thread(1), thread(2), thread(3), thread(4), thread(5)] });
    expect(screen.getByRole("button", { name: /^Chats/ })).toHaveAttribute("aria-expanded", "true");
    expect(screen.getByText("@agent-a")).toBeInTheDocument();
  });

  it("renames on Enter with the title as typed, and not on Escape", async () => {
    const user = userEvent.setup();
    const { props } = sidebar();
    const openRename = async (name: RegExp) => {
      const row = screen.getByRole("button", { name }).parentElement!;
      await user.click(within(row).getByRole("button", { name: "Thread options" }));
      await user.click(await screen.findByRole("menuitem", { name: "Rename" }));
      return screen.getByRole("textbox", { name: "Rename" });
    };
    let field = await openRename(/^Thread 2/);
    expect(field).toHaveFocus();
    expect(field).toHaveValue("Thread 2");
    await user.clear(field);
    await user.type(field, "Dropped{Escape}");
    expect(props.onRenameThread).not.toHaveBeenCalled();
    expect(screen.queryByRole("textbox")).toBeNull();

    field = await openRename(/^Thread 3/);
    await user.clear(field);
    await user.type(field, "  New name {Enter}");
    expect(props.onRenameThread).toHaveBeenCalledWith("t3", "  New name ");
    expect(screen.queryByRole("textbox")).toBeNull();
  });

  it("shows resume instead of stop while everything is stopped; both only open their dialog", async () => {
    const { props } = sidebar({ globalStopped: true });
    await userEvent.click(screen.getByRole("button", { name: "Resume all" }));
    expect(props.onResumeAll).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole("button", { name: "Stop all" })).toBeNull();
  });
});

describe("the sidebar's thread actions", () => {
  const client = () => ({
    chatSessions: vi.fn(async () => []),
    chatRename: vi.fn(async () => null),
    chatArchive: vi.fn(async () => null),
  });

  it("sends no rename for a title of blanks and the title as typed otherwise", async () => {
    const c = client();
    renameThreadFromSidebar(c, "t1", "   ");
    renameThreadFromSidebar(c, "t1", " Ideas ");
    await act(async () => undefined);
    expect(c.chatRename.mock.calls).toEqual([["t1", " Ideas "]]);
  });

  it("returns to the chat list only when the deleted thread was the open one", async () => {
    const c = client();
    const navigate = vi.fn();
    await archiveThreadFromSidebar(c, "t1", "chat:t2", navigate);
    expect(navigate).not.toHaveBeenCalled();
    await archiveThreadFromSidebar(c, "t1", "chat:t1", navigate);
    expect(navigate).toHaveBeenCalledWith("chats");
    c.chatArchive.mockRejectedValueOnce(new Error("gone"));
    await archiveThreadFromSidebar(c, "t3", "chat:t3", navigate);
    expect(navigate).toHaveBeenCalledTimes(1);
  });
});

describe("TopBar", () => {
  const base = { onNavigate: vi.fn(), onBack: vi.fn(), theme: "light" as const, onToggleTheme: vi.fn() };

  it("on an agent route shows back, the Agents crumb, a slash and the agent's name or its id", async () => {
    const labels: Record<string, string> = { a1: "Alpha" };
    const { rerender } = render(<TopBar {...base} current="agent:a1" agentLabelFor={(id) => labels[id] ?? id} />);
    expect(screen.getByRole("heading")).toHaveTextContent("Alpha");
    await userEvent.click(screen.getByRole("button", { name: "Agents" }));
    expect(base.onNavigate).toHaveBeenCalledWith("agents");
    expect(screen.getByText("/")).toBeInTheDocument();
    rerender(<TopBar {...base} current="agent:zz" agentLabelFor={(id) => labels[id] ?? id} />);
    expect(screen.getByRole("heading")).toHaveTextContent("zz");
  });

  it("titles a chat the store does not list as untitled, and shows no way back at a section root", () => {
    const { rerender } = render(<TopBar {...base} current="chat:missing" />);
    expect(screen.getByRole("heading")).toHaveTextContent("Untitled chat");
    rerender(<TopBar {...base} current="run" />);
    expect(screen.queryByRole("button", { name: "Back" })).toBeNull();
    expect(screen.getByRole("button", { name: "Switch light or dark theme" })).toHaveTextContent("☾");
  });
});

describe("CommandPalette", () => {
  // cmdk scrolls the chosen item into view; jsdom has no layout.
  Element.prototype.scrollIntoView ??= function scrollIntoView() {};

  it("matches typed text against the labels only, not the items' places in the list", async () => {
    const user = userEvent.setup();
    const commands = ["Go to Dashboard", "Go to Agents", "Go to Settings", "Open Scout 2"].map((label) => ({
      label,
      kind: "page" as const,
      run: vi.fn(),
    }));
    render(<CommandPalette open onClose={vi.fn()} commands={commands} />);
    await user.keyboard("2");
    const palette = screen.getByRole("dialog");
    expect(within(palette).getAllByRole("option").map((option) => option.textContent)).toEqual(["Open Scout 2page"]);
  });

  const withStopAll = () => {
    const commands = ["Go to Dashboard", "Go to Settings", "Open Scout", "Run Scout"].map((label) => ({
      label,
      kind: "page" as const,
      run: vi.fn(),
    }));
    const stopAll = { label: "Stop all agents", kind: "danger" as const, run: vi.fn() };
    return { commands: [...commands, stopAll], stopAll };
  };
  const highlighted = () => screen.queryAllByRole("option").filter((o) => o.getAttribute("aria-selected") === "true");

  it.each(["s", "st", "a", "al"])("never highlights the danger command first for %j", async (query) => {
    const user = userEvent.setup();
    const { commands, stopAll } = withStopAll();
    render(<CommandPalette open onClose={vi.fn()} commands={commands} />);
    await user.keyboard(query);
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toContain("Stop all agentsdanger");
    expect(highlighted().map((o) => o.textContent)).not.toContain("Stop all agentsdanger");
    await user.keyboard("{Enter}");
    expect(stopAll.run).not.toHaveBeenCalled();
  });

  it("runs the danger command only once the user moves to it", async () => {
    const user = userEvent.setup();
    const { commands, stopAll } = withStopAll();
    const onClose = vi.fn();
    render(<CommandPalette open onClose={onClose} commands={commands} />);
    await user.keyboard("stop");
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["Stop all agentsdanger"]);
    expect(highlighted()).toEqual([]);
    await user.keyboard("{Enter}");
    expect(stopAll.run).not.toHaveBeenCalled();
    await user.keyboard("{ArrowDown}");
    expect(highlighted().map((o) => o.textContent)).toEqual(["Stop all agentsdanger"]);
    await user.keyboard("{Enter}");
    expect(stopAll.run).toHaveBeenCalledOnce();
    expect(onClose).toHaveBeenCalledOnce();
  });
});
