import { act, fireEvent, render, screen } from "@testing-library/react";
import { ChatApprovalCard } from "./ChatApprovalCard";
import { ChatQuestionCard } from "./ChatQuestionCard";
import type { ApprovalCardState, QuestionCardState } from "./chatTypes";
import { FsWriteRefusalCard } from "./FsWriteRefusalCard";
import { deferred, scriptedChatClient } from "./testing/scriptedChatClient";
import { setLocale } from "../kit/i18n";

beforeEach(() => setLocale("en"));

const settle = () => act(async () => {
  for (let i = 0; i < 4; i++) await Promise.resolve();
});

const approval = (request: Record<string, unknown>, resolved?: ApprovalCardState["resolved"]): ApprovalCardState => ({
  approvalId: "ap1",
  threadId: "t1",
  request: { type: "approval.requested", approvalId: "ap1", title: "Approve order_place", description: "Buy YES", ...request },
  ...(resolved ? { resolved } : {}),
});

describe("ChatApprovalCard", () => {
  it.each<[string | undefined, string, string]>([
    ["critical", "⛔", "border-l-danger"],
    ["warning", "⚠", "border-l-warn"],
    ["info", "•", "border-l-line-strong"],
    [undefined, "•", "border-l-line-strong"],
  ])("severity %s has the marker %s and its border", (severity, marker, border) => {
    const { container } = render(<ChatApprovalCard card={approval({ severity })} client={scriptedChatClient().client} />);
    expect(screen.getByRole("img", { name: "Approval needed" })).toHaveTextContent(marker);
    expect(container.firstElementChild).toHaveClass(border);
  });

  it("shows a string diff in its own scrolling block, and nothing for a diff of another type", () => {
    const diff = "--- a/notes.md\n+++ b/notes.md\n+  <b>added</b>";
    const { rerender } = render(<ChatApprovalCard card={approval({ facts: { action: "Write", diff } })} client={scriptedChatClient().client} />);
    const block = screen.getByTestId("approval-diff");
    expect(block.textContent).toBe(diff);
    expect(block).toHaveClass("max-h-[384px]", "overflow-auto");
    rerender(<ChatApprovalCard card={approval({ facts: { diff: ["not", "text"] }, title: 7 })} client={scriptedChatClient().client} />);
    expect(screen.queryByTestId("approval-diff")).toBeNull();
  });

  it("answers as user:gui, comes back after a failure and stays disabled after success", async () => {
    const runtime = scriptedChatClient();
    const first = deferred();
    runtime.resolveApproval.mockReturnValueOnce(first.promise);
    render(<ChatApprovalCard card={approval({ severity: "warning" })} client={runtime.client} />);
    const allow = screen.getByRole("button", { name: "Allow once" });
    const deny = screen.getByRole("button", { name: "Deny" });
    fireEvent.click(deny);
    expect(allow).toBeDisabled();
    expect(deny).toBeDisabled();
    expect(runtime.resolveApproval).toHaveBeenCalledWith("ap1", "deny", "user:gui");
    await act(async () => first.reject(new Error("offline")));
    expect(allow).toBeEnabled();
    expect(screen.queryByRole("alert")).toBeNull();

    fireEvent.click(allow);
    await settle();
    expect(runtime.resolveApproval).toHaveBeenLastCalledWith("ap1", "allow-once", "user:gui");
    expect(allow).toBeDisabled();
  });

  it("turns into its resolved line", () => {
    render(<ChatApprovalCard card={approval({}, { decision: "deny", resolvedBy: "user:gui" })} client={scriptedChatClient().client} />);
    expect(screen.getByText("Approval deny by user:gui")).toBeInTheDocument();
    expect(screen.queryByRole("button")).toBeNull();
  });
});

const question = (request: Record<string, unknown>, answered?: QuestionCardState["answered"]): QuestionCardState => ({
  questionId: "q1",
  threadId: "t1",
  request: { type: "question.asked", questionId: "q1", question: "Which market?", ...request },
  ...(answered ? { answered } : {}),
});
const twoOptions = [{ label: "Rates", description: "Fed decision" }, { label: "Elections" }];

describe("ChatQuestionCard", () => {
  it("answers with an option's index or the trimmed free text, as user:gui", async () => {
    const runtime = scriptedChatClient();
    runtime.resolveQuestion.mockResolvedValueOnce({ ok: false });
    render(<ChatQuestionCard card={question({ options: twoOptions })} client={runtime.client} />);
    fireEvent.click(screen.getByRole("button", { name: /Elections/ }));
    expect(runtime.resolveQuestion).toHaveBeenCalledWith("q1", { selectedIndex: 1 }, "user:gui");
    await settle();

    const field = screen.getByPlaceholderText("Type your answer…");
    const send = screen.getByRole("button", { name: "Send answer" });
    fireEvent.change(field, { target: { value: "   " } });
    expect(send).toBeDisabled();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(runtime.resolveQuestion).toHaveBeenCalledTimes(1);
    fireEvent.change(field, { target: { value: "  both, please " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(runtime.resolveQuestion).toHaveBeenLastCalledWith("q1", { freeform: "both, please" }, "user:gui");
    expect(field).toBeDisabled();
    await settle();
    expect(field).toBeDisabled();
  });

  it.each<[string, () => Promise<unknown>, string | null]>([
    ["a refusal with its error", async () => ({ ok: false, error: "question already answered" }), "The answer could not be sent: question already answered"],
    ["a refusal without an error", async () => ({ ok: false }), null],
    ["a failed call", async () => Promise.reject(new Error("runtime gone")), "The answer could not be sent: runtime gone"],
  ])("%s enables the card again", async (_name, reply, shown) => {
    const runtime = scriptedChatClient();
    runtime.resolveQuestion.mockImplementation(reply);
    render(<ChatQuestionCard card={question({ options: twoOptions })} client={runtime.client} />);
    fireEvent.click(screen.getByRole("button", { name: /Rates/ }));
    await settle();
    expect(screen.getByRole("button", { name: /Rates/ })).toBeEnabled();
    if (shown === null) expect(screen.queryByRole("alert")).toBeNull();
    else expect(screen.getByRole("alert")).toHaveTextContent(shown);
  });

  it("without options and free text shows only the question", () => {
    render(<ChatQuestionCard card={question({ allowFreeform: false })} client={scriptedChatClient().client} />);
    expect(screen.getByText("Which market?")).toBeInTheDocument();
    expect(screen.queryByRole("button")).toBeNull();
    expect(screen.queryByRole("textbox")).toBeNull();
  });

  it.each<[QuestionCardState["answered"], string]>([
    [{ resolvedBy: "user:gui", selectedIndex: 0 }, "Answered: Rates"],
    [{ resolvedBy: "user:gui", selectedIndex: 2 }, "Answered: #2"],
    [{ resolvedBy: "user:gui", selectedIndex: 1, freeform: "and more" }, "Answered: Elections — and more"],
    [{ resolvedBy: "user:gui", freeform: "my own" }, "Answered: my own"],
    [{ resolvedBy: "runtime:timeout" }, "Question closed without an answer (runtime:timeout)"],
  ])("answered %j reads %s", (answered, line) => {
    render(<ChatQuestionCard card={question({ options: twoOptions }, answered)} client={scriptedChatClient().client} />);
    expect(screen.getByText(line)).toBeInTheDocument();
  });
});

describe("FsWriteRefusalCard", () => {
  it("grants with the refusal's folder, shows a failure and is disabled while busy", async () => {
    const onAllow = vi.fn().mockRejectedValueOnce(new Error("dialog failed")).mockResolvedValue(undefined);
    const refusal = { reason: "/srv/x.md is outside every configured write root (/home)", defaultPath: "/srv" };
    const { rerender } = render(<FsWriteRefusalCard refusal={refusal} onAllow={onAllow} busy={false} />);
    expect(screen.getByText(refusal.reason)).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: /Allow a folder/ }));
    expect(onAllow).toHaveBeenCalledWith("/srv");
    expect(await screen.findByRole("alert")).toHaveTextContent("The folder could not be allowed: dialog failed");
    fireEvent.click(screen.getByRole("button", { name: /Allow a folder/ }));
    expect(screen.queryByRole("alert")).toBeNull();
    await settle();
    rerender(<FsWriteRefusalCard refusal={refusal} onAllow={onAllow} busy />);
    expect(screen.getByRole("button", { name: /Allow a folder/ })).toBeDisabled();
  });
});
