import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { setLocale } from "../i18n";
import { ConfirmDialog, type ConfirmDialogProps } from ".";

function renderDialog(props: Partial<ConfirmDialogProps> = {}) {
  const onConfirm = vi.fn();
  const onCancel = vi.fn();
  const view = render(
    <ConfirmDialog open title="Stop all agents" confirmLabel="Stop all" onConfirm={onConfirm} onCancel={onCancel} {...props}>
      Every running agent stops.
    </ConfirmDialog>,
  );
  return { onConfirm, onCancel, ...view };
}

beforeEach(() => setLocale("en"));

describe("ConfirmDialog", () => {
  it("shows title, body and both buttons, and confirms", async () => {
    const user = userEvent.setup();
    const { onConfirm } = renderDialog();
    expect(screen.getByRole("dialog", { name: "Stop all agents" })).toBeInTheDocument();
    expect(screen.getByText("Every running agent stops.")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Stop all" }));
    expect(onConfirm).toHaveBeenCalledOnce();
  });

  it("cannot be dismissed while busy and reads the busy text", async () => {
    const user = userEvent.setup();
    const { onCancel, onConfirm } = renderDialog({ busy: true });
    expect(screen.queryByRole("button", { name: "Stop all" })).not.toBeInTheDocument();
    const confirm = screen.getByRole("button", { name: "Working…" });
    expect(confirm).toBeDisabled();
    expect(screen.getByRole("button", { name: "Cancel" })).toBeDisabled();
    await user.keyboard("{Escape}");
    await user.click(document.querySelector("[data-slot=dialog-overlay]")!);
    expect(onCancel).not.toHaveBeenCalled();
    expect(onConfirm).not.toHaveBeenCalled();
    expect(screen.getByRole("dialog")).toBeInTheDocument();
  });

  it("keeps confirm disabled under confirmDisabled while Cancel still works", async () => {
    const user = userEvent.setup();
    const { onCancel } = renderDialog({ confirmDisabled: true });
    expect(screen.getByRole("button", { name: "Stop all" })).toBeDisabled();
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onCancel).toHaveBeenCalledOnce();
  });

  it("calls onCancel once on Escape or an outside click and stays until the caller closes it", async () => {
    const user = userEvent.setup();
    const { onCancel, rerender } = renderDialog();
    await user.keyboard("{Escape}");
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(screen.getByRole("dialog")).toBeInTheDocument();
    await user.click(document.querySelector("[data-slot=dialog-overlay]")!);
    expect(onCancel).toHaveBeenCalledTimes(2);
    rerender(
      <ConfirmDialog open={false} title="Stop all agents" confirmLabel="Stop all" onConfirm={() => {}} onCancel={onCancel} />,
    );
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("shows an error only when it is non-empty", () => {
    const { rerender } = renderDialog({ error: "" });
    expect(screen.queryByRole("alert")).not.toBeInTheDocument();
    rerender(
      <ConfirmDialog open title="T" confirmLabel="OK" error="runtime refused" onConfirm={() => {}} onCancel={() => {}} />,
    );
    expect(screen.getByRole("alert")).toHaveTextContent("runtime refused");
  });
});
