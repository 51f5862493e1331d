import { act, fireEvent, render, screen } from "@testing-library/react";
import { ChatMessageItem, type ChatItemActions } from "./ChatMessageItem";
import type { ChatRowItem } from "./chatTypes";
import { writeRootRefusalMarker } from "./fsWriteRefusal";
import { OperatorMessage } from "./OperatorMessage";
import { chatRow, deferred } from "./testing/scriptedChatClient";
import { PendingTurnView, QueuedTurnView } from "./TurnProgress";
import { setLocale } from "../kit/i18n";

beforeEach(() => setLocale("en"));
afterEach(() => vi.useRealTimers());

const idle: ChatItemActions = { busy: false };
const rowItem = (role: string, content: string, extra = {}): ChatRowItem => ({ kind: "row", row: chatRow(5, role, content, extra) });

function stubClipboard(writeText: (text: string) => Promise<void>) {
  Object.defineProperty(navigator, "clipboard", { configurable: true, value: { writeText } });
}

describe("ChatMessageItem", () => {
  it("shows a reply holding markup as text, with its usage footer", () => {
    const hostile = `<img src=x onerror="window.__pwned=1"> **bold**`;
    const { container } = render(
      <ChatMessageItem item={{ ...rowItem("assistant", hostile), usage: { inputTokens: 812, outputTokens: 88 } }} actions={idle} />,
    );
    expect(container.querySelector("img")).toBeNull();
    expect(container.textContent).toContain("<img src=x onerror=");
    expect(screen.getByText("812 in · 88 out tokens")).toBeInTheDocument();
  });

  it("draws refused writes as a grant card only with the grant action; other tool rows draw nothing", () => {
    const payload = JSON.stringify({ error: `/srv/a.md ${writeRootRefusalMarker}/home)` });
    const refused = rowItem("tool", "", { toolName: "fs.write", toolPayload: payload });
    const onAllowWriteFolder = vi.fn(async () => undefined);
    const { container, rerender } = render(<ChatMessageItem item={refused} actions={idle} />);
    expect(container).toBeEmptyDOMElement();
    rerender(<ChatMessageItem item={refused} actions={{ busy: false, onAllowWriteFolder }} />);
    expect(screen.getByRole("button", { name: /Allow a folder/ })).toBeInTheDocument();
    rerender(<ChatMessageItem item={rowItem("tool", "", { toolName: "fleet.status", toolPayload: "{}" })} actions={{ busy: false, onAllowWriteFolder }} />);
    expect(container).toBeEmptyDOMElement();
  });

  it("shows an aborted turn as a centred muted line", () => {
    render(<ChatMessageItem item={rowItem("aborted", "[turn aborted]")} actions={idle} />);
    expect(screen.getByText("[turn aborted]")).toHaveClass("text-center", "text-muted");
  });

  it("marks a copy done only once the clipboard took the text, for 1500 ms", async () => {
    vi.useFakeTimers();
    const write = deferred<void>();
    stubClipboard(() => write.promise);
    render(<ChatMessageItem item={rowItem("assistant", "copy me")} actions={idle} />);
    const copy = screen.getByRole("button", { name: "Copy" });
    fireEvent.click(copy);
    expect(copy).not.toHaveAttribute("data-copied");
    await act(async () => write.resolve());
    expect(copy).toHaveAttribute("data-copied");
    expect(copy).toHaveAttribute("title", "Copied");
    expect(copy).toHaveAccessibleName("Copy");
    act(() => vi.advanceTimersByTime(1499));
    expect(copy).toHaveAttribute("data-copied");
    act(() => vi.advanceTimersByTime(1));
    expect(copy).not.toHaveAttribute("data-copied");
  });

  it("shows no check mark when the clipboard refuses", async () => {
    stubClipboard(() => Promise.reject(new Error("denied")));
    render(<ChatMessageItem item={rowItem("assistant", "copy me")} actions={idle} />);
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    await act(async () => undefined);
    expect(screen.getByRole("button", { name: "Copy" })).not.toHaveAttribute("data-copied");
  });
});

describe("OperatorMessage", () => {
  it("edits the last message: Enter commits the trimmed text, Escape and blanks call nothing", () => {
    const onEditCommit = vi.fn();
    render(<OperatorMessage text="first words" actions={{ busy: false, onEditCommit }} />);
    const startEdit = () => fireEvent.click(screen.getByRole("button", { name: "Edit message" }));

    startEdit();
    const area = screen.getByRole("textbox", { name: "Edit message" });
    expect(area).toHaveFocus();
    expect(area).toHaveValue("first words");
    fireEvent.change(area, { target: { value: "changed" } });
    fireEvent.keyDown(area, { key: "Escape" });
    expect(screen.queryByRole("textbox")).toBeNull();
    expect(screen.getByText("first words")).toBeInTheDocument();

    startEdit();
    fireEvent.change(screen.getByRole("textbox"), { target: { value: "   " } });
    fireEvent.keyDown(screen.getByRole("textbox"), { key: "Enter" });
    expect(screen.queryByRole("textbox")).toBeNull();

    startEdit();
    fireEvent.keyDown(screen.getByRole("textbox"), { key: "Enter", shiftKey: true });
    expect(screen.getByRole("textbox")).toBeInTheDocument();
    fireEvent.change(screen.getByRole("textbox"), { target: { value: "  better words " } });
    fireEvent.keyDown(screen.getByRole("textbox"), { key: "Enter" });
    expect(onEditCommit).toHaveBeenCalledTimes(1);
    expect(onEditCommit).toHaveBeenCalledWith("better words");
  });

  it("disables edit and retry while busy and offers no edit without the action", () => {
    const { rerender } = render(<OperatorMessage text="hi" actions={{ busy: true, onRetry: vi.fn(), onEditCommit: vi.fn() }} />);
    expect(screen.getByRole("button", { name: "Edit message" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Retry" })).toBeDisabled();
    rerender(<OperatorMessage text="hi" actions={{ busy: false }} />);
    expect(screen.queryByRole("button", { name: "Edit message" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Retry" })).toBeNull();
  });
});

describe("turn progress", () => {
  it("ticks the thinking line every second past the minute, with the streamed text above", () => {
    vi.useFakeTimers();
    const start = Date.now() - 58_500;
    render(<PendingTurnView turn={{ runId: "r", delta: "Partial\nreply", tools: [], startedAt: start }} />);
    expect(screen.getByText("Partial reply", { normalizer: (s) => s.replace(/\s+/g, " ") })).toBeInTheDocument();
    expect(screen.getByTestId("turn-progress")).toHaveTextContent("Thinking 58s");
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.getByTestId("turn-progress")).toHaveTextContent("Thinking 59s");
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.getByTestId("turn-progress")).toHaveTextContent("Thinking 1m 0s");
  });

  it("shows 0s for a queued turn whose start lies in the future", () => {
    render(<QueuedTurnView since={Date.now() + 30_000} />);
    expect(screen.getByTestId("turn-progress")).toHaveTextContent("Queued 0s");
  });
});
