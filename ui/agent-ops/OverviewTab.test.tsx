import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, expect, it, vi } from "vitest";
import { agentRecord, scriptedClient } from "../agent-config/testing";
import type { Judgment, PendingApproval } from "../runtime-client/types";
import { pollingCache } from "../kit/usePolling";
import { OverviewTab } from "./OverviewTab";

afterEach(() => pollingCache.clear());

const approval: PendingApproval = { id: "ap1", agentId: "a1", severity: "info", title: "Approve order.place", description: "", allowedDecisions: ["allow-once", "deny"] };
const judgment = { marketId: "m1", question: "Will it rain?", verdict: "pass", priceAtJudgment: 0.4, judgedAt: 1, runId: "r1" } as Judgment;

it("shows approvals while the agent has one, falls back to judgments after, and opens a judgment's trace", async () => {
  const user = userEvent.setup();
  let approvals = [approval, { ...approval, id: "other", agentId: "a2" }];
  const { client } = scriptedClient({
    "orders.list": () => [],
    "approval.pending": () => approvals,
    "positions.list": () => [],
    "judgments.list": () => [judgment],
    "approval.resolve": () => {
      approvals = approvals.filter((a) => a.id !== "ap1");
      return {};
    },
    "pnl.series": () => ({ points: [], bucketMs: 900_000, firstSampleAt: null, sharedWith: [], uncoveredWallets: [], partialBuckets: 0 }),
  });
  const agent = agentRecord("a1", { autoLimits: { maxOrderUsd: 1, maxTotalExposureUsd: 1, maxDailyOrders: Number.MAX_SAFE_INTEGER } });
  const onViewTrace = vi.fn();
  render(<OverviewTab agent={agent} client={client} agentRow={agent} onEditConfig={() => undefined} onViewTrace={onViewTrace} />);
  const shownApproval = () => document.querySelector('[data-approval-id="ap1"]');
  await waitFor(() => expect(shownApproval()).not.toBeNull());
  expect(screen.getByText("no daily limit")).toBeTruthy();
  expect(screen.getByText("unlimited")).toBeTruthy();
  await user.click(screen.getByRole("button", { name: "Approve" }));
  await waitFor(() => expect(shownApproval()).toBeNull());
  expect(await screen.findByText(/Will it rain\?/)).toBeTruthy();
  await user.click(screen.getByRole("button", { name: /trace/i }));
  expect(onViewTrace).toHaveBeenCalledWith("r1", { marketId: "m1", label: "Will it rain?" });
});

it("keeps a refused decision's card open without feedback and without a refresh", async () => {
  const user = userEvent.setup();
  let pendingCalls = 0;
  const { client } = scriptedClient({
    "orders.list": () => [],
    "approval.pending": () => {
      pendingCalls += 1;
      return [approval];
    },
    "positions.list": () => [],
    "judgments.list": () => [],
    "approval.resolve": () => ({ ok: false, error: "approval not pending" }),
    "pnl.series": () => ({ points: [], bucketMs: 900_000, firstSampleAt: null, sharedWith: [], uncoveredWallets: [], partialBuckets: 0 }),
  });
  const agent = agentRecord("a1");
  render(<OverviewTab agent={agent} client={client} agentRow={agent} onEditConfig={() => undefined} onViewTrace={vi.fn()} />);
  await waitFor(() => expect(document.querySelector('[data-approval-id="ap1"]')).not.toBeNull());
  const callsBefore = pendingCalls;
  await user.click(screen.getByRole("button", { name: "Approve" }));
  await waitFor(() => expect(screen.getByRole("button", { name: "Approve" })).toBeEnabled());
  expect(screen.queryByRole("status")).toBeNull();
  expect(screen.queryByText(/Approved/)).toBeNull();
  expect(pendingCalls).toBe(callsBefore);
});
