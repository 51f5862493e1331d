import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { noDailyOrderLimit } from "../kit/format";
import { GoLiveDialog, type GoLiveDialogProps } from "./GoLiveDialog";
import { agentRecord } from "./testing";

function props(extra: Partial<GoLiveDialogProps> = {}): GoLiveDialogProps {
  return {
    draft: agentRecord("agent-1", { name: "Macro", llm: { credId: "openai:key", model: "gpt" } }),
    walletUnlocked: true,
    relayerPresent: false,
    usdcBalance: null,
    hasPaperTrackRecord: true,
    open: true,
    busy: false,
    error: null,
    onConfirm: vi.fn(),
    onCancel: vi.fn(),
    ...extra,
  };
}

const confirmButton = () => screen.getByRole("button", { name: /Switch to live|Yes — trade real funds/ });

function passChecks(typed = " AGENT-1 ") {
  fireEvent.click(screen.getByRole("checkbox", { name: /I confirm the limits/ }));
  fireEvent.change(screen.getByPlaceholderText("agent-1"), { target: { value: typed } });
}

describe("GoLiveDialog", () => {
  it("arms first, then confirms; a wrong id blocks", () => {
    const p = props();
    render(<GoLiveDialog {...p} />);
    expect(screen.getByText("Switch Macro to live trading")).toBeInTheDocument();
    passChecks("agent-2");
    expect(screen.getByText('Type "agent-1" exactly to confirm.')).toBeInTheDocument();
    expect(confirmButton()).toBeDisabled();
    fireEvent.change(screen.getByPlaceholderText("agent-1"), { target: { value: " AGENT-1 " } });
    fireEvent.click(confirmButton());
    expect(p.onConfirm).not.toHaveBeenCalled();
    expect(screen.getByText("Cancel goes back to the checks.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Yes — trade real funds" }));
    expect(p.onConfirm).toHaveBeenCalledTimes(1);
  });

  it("Cancel when armed keeps the boxes; closing and opening again starts afresh", () => {
    const p = props();
    const { rerender } = render(<GoLiveDialog {...p} />);
    passChecks();
    fireEvent.click(confirmButton());
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(p.onCancel).not.toHaveBeenCalled();
    expect(screen.getByRole("checkbox", { name: /I confirm the limits/ })).toBeChecked();
    expect(confirmButton()).toHaveTextContent("Switch to live");

    rerender(<GoLiveDialog {...p} open={false} />);
    rerender(<GoLiveDialog {...p} open />);
    expect(screen.getByRole("checkbox", { name: /I confirm the limits/ })).not.toBeChecked();
    expect(screen.getByPlaceholderText("agent-1")).toHaveValue("");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(p.onCancel).toHaveBeenCalledTimes(1);
  });

  it("lists the rows of the target venue and shows an unlimited daily limit as such", () => {
    const draft = agentRecord("agent-1", { autoLimits: { maxOrderUsd: 500, maxTotalExposureUsd: 1e10, maxDailyOrders: noDailyOrderLimit } });
    render(<GoLiveDialog {...props({ draft, targetVenue: "predictfun", fromVenue: "polymarket", usdcBalance: 0, predictFunApprovals: true })} />);
    expect(screen.getByText("I confirm the limits: $500 per order · Unlimited per day.")).toBeInTheDocument();
    expect(screen.getByText("USDT balance is 0")).toBeInTheDocument();
    expect(screen.getByText("Model not bound")).toBeInTheDocument();
    expect(screen.getByText("On-chain approvals in place")).toBeInTheDocument();
    expect(screen.queryByText(/paper track record/i)).toBeNull();
    expect(screen.queryByText(/Relayer key/)).toBeNull();
  });
});
