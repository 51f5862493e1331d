import { render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it } from "vitest";
import { setLocale } from "../kit/i18n";
import { approvalFactsOf } from "./approvalFacts";
import { ApprovalFactsView } from "./ApprovalFactsView";

beforeEach(() => setLocale("en"));

describe("approvalFactsOf", () => {
  const facts = { action: "Buy", sizeUsd: 5 };
  it.each([
    ["own facts unchanged", { title: "Approve order.place", description: "d", facts }, facts],
    ["dotted tool name", { title: "Approve order.place", description: "Buy YES" }, { action: "Place an order", description: "Buy YES" }],
    ["underscored tool name, blank description", { title: "Approve position_close ", description: "  " }, { action: "Close a position" }],
    ["unknown tool keeps the title", { title: "Approve wallet.sweep", description: "" }, { action: "Approve wallet.sweep" }],
    ["no prefix keeps the title", { title: "Send funds", description: "to 0x1" }, { action: "Send funds", description: "to 0x1" }],
    ["facts without a text action are ignored", { title: "T", description: "", facts: { action: 3 } }, { action: "T" }],
    ["odd values never throw", { title: null, description: 7, facts: [] }, { action: "" }],
  ])("%s", (_, approval, expected) => {
    expect(approvalFactsOf(approval)).toEqual(expected);
  });
});

describe("ApprovalFactsView", () => {
  it("draws every present fact in order", () => {
    render(
      <ApprovalFactsView
        facts={{
          action: "Place an order",
          sizeUsd: 12.5,
          eventTitle: "Fed decision",
          question: "Will the Fed cut in March?",
          outcome: "YES",
          limitPriceUsd: 0.42,
          probability: 0.55,
          rationale: "Futures price a cut.",
          description: "order_place {…}",
        }}
      />,
    );
    expect(screen.getByText("Place an order")).toBeInTheDocument();
    expect(screen.getByText("$12.5")).toBeInTheDocument();
    expect(screen.getByText("Fed decision")).toBeInTheDocument();
    expect(screen.getByText("yes 0.42 · est. 55%")).toBeInTheDocument();
    expect(screen.getByText("Futures price a cut.")).toBeInTheDocument();
  });

  it("leaves out an event title equal to the question and absent parts of the price line", () => {
    render(<ApprovalFactsView facts={{ action: "A", eventTitle: "Q", question: "Q", probability: 0.3 }} />);
    expect(screen.getAllByText("Q")).toHaveLength(1);
    expect(screen.getByText("est. 30%")).toBeInTheDocument();
  });
});
