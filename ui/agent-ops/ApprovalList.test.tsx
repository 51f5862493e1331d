import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import type { PendingApproval } from "../runtime-client/types";
import { setLocale } from "../kit/i18n";
import { ApprovalList } from "./ApprovalList";

beforeEach(() => setLocale("en"));

const agents = [
  { agentId: "paper-1", name: "Scout", venue: "paper" },
  { agentId: "live-1", name: "", venue: "polymarket" },
];
const approval = (over: Partial<PendingApproval>): PendingApproval => ({
  id: "a1",
  agentId: "paper-1",
  severity: "warning",
  title: "Approve order.place",
  description: "BUY YES $5",
  allowedDecisions: ["allow-once", "deny"],
  ...over,
});

function deferred() {
  let resolve!: () => void;
  let reject!: (e: Error) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe("ApprovalList", () => {
  it("shows a facts-less approval from its title, the severity marker, the agent and the tip", () => {
    render(<ApprovalList approvals={[approval({})]} agents={agents} onResolve={vi.fn()} showOnboardingHint />);
    expect(screen.getByText("Place an order")).toBeInTheDocument();
    expect(screen.getByText("BUY YES $5")).toBeInTheDocument();
    const marker = screen.getByRole("img", { name: "warning" });
    expect(marker).toHaveAttribute("title", "warning");
    expect(marker).toHaveClass("text-ok");
    expect(screen.getByText("PAPER")).toBeInTheDocument();
    expect(screen.getByText(/wants to place/)).toBeInTheDocument();
  });

  it("gives no tip when the first approval is a live agent's, or the hint is off", () => {
    const list = [approval({ id: "l", agentId: "live-1", severity: "critical" }), approval({ id: "p" })];
    const { rerender } = render(<ApprovalList approvals={list} agents={agents} onResolve={vi.fn()} showOnboardingHint />);
    expect(screen.queryByText(/wants to place/)).not.toBeInTheDocument();
    expect(screen.getByRole("img", { name: "critical" })).toHaveClass("text-danger");
    expect(screen.getByText("live-1")).toBeInTheDocument();
    rerender(<ApprovalList approvals={[approval({})]} agents={agents} onResolve={vi.fn()} />);
    expect(screen.queryByText(/wants to place/)).not.toBeInTheDocument();
  });

  it("filters by agent and shows the empty state", () => {
    render(<ApprovalList approvals={[approval({})]} agents={agents} onResolve={vi.fn()} filterAgentId="live-1" />);
    expect(screen.getByText(/Nothing waiting/)).toBeInTheDocument();
  });

  it("disables a card's buttons while its decision runs, then shows the feedback", async () => {
    const pending = deferred();
    const onResolve = vi.fn(() => pending.promise);
    render(<ApprovalList approvals={[approval({})]} agents={agents} onResolve={onResolve} />);
    const approve = screen.getByRole("button", { name: "Approve" });
    await userEvent.click(approve);
    await userEvent.click(approve);
    expect(onResolve).toHaveBeenCalledOnce();
    expect(onResolve).toHaveBeenCalledWith("a1", "allow-once");
    expect(screen.getByRole("button", { name: "Reject" })).toBeDisabled();
    await act(async () => pending.resolve());
    expect(screen.getByRole("status")).toHaveTextContent("on paper");
    expect(approve).toBeEnabled();
  });

  it("keeps the feedback of the last card's decision above the empty state the list turns into", async () => {
    const pending = deferred();
    const { rerender } = render(<ApprovalList approvals={[approval({})]} agents={agents} onResolve={() => pending.promise} />);
    await userEvent.click(screen.getByRole("button", { name: "Approve" }));
    // The host's poll drops the decided approval before the decision's answer comes back.
    rerender(<ApprovalList approvals={[]} agents={agents} onResolve={() => pending.promise} />);
    await act(async () => pending.resolve());
    expect(screen.getByRole("status")).toHaveTextContent("Approved — it goes ahead on paper");
    expect(screen.getByText(/Nothing waiting/)).toBeInTheDocument();
  });

  it("leaves no feedback after a failed decision and re-enables the buttons", async () => {
    const first = deferred();
    const onResolve = vi.fn().mockResolvedValueOnce(undefined).mockImplementationOnce(() => first.promise);
    render(<ApprovalList approvals={[approval({ agentId: "live-1" })]} agents={agents} onResolve={onResolve} />);
    await userEvent.click(screen.getByRole("button", { name: "Reject" }));
    expect(screen.getByRole("status")).toHaveTextContent("Rejected");
    await userEvent.click(screen.getByRole("button", { name: "Approve" }));
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
    await act(async () => first.reject(new Error("gone")));
    expect(screen.queryByRole("status")).not.toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Approve" })).toBeEnabled();
  });
});
