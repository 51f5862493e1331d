import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import { rememberUnlockPassphrase } from "../runtime-client/activation";
import { rememberedPassphrase } from "./testing";
import { UnlockDialog } from "./UnlockDialog";

afterEach(() => rememberUnlockPassphrase(null));

describe("the unlock dialog", () => {
  it("does nothing on an empty field; is inert while the call runs; forgets a failed passphrase and keeps the one that worked", async () => {
    const pending: { resolve: () => void; reject: (e: Error) => void }[] = [];
    const { client, calls } = scriptedClient({
      "wallet.unlock": () => new Promise<void>((resolve, reject) => pending.push({ resolve, reject })),
    });
    rememberUnlockPassphrase("earlier");
    const onUnlocked = vi.fn();
    const onDismiss = vi.fn();
    render(<UnlockDialog open client={client} onUnlocked={onUnlocked} onDismiss={onDismiss} />);
    const field = screen.getByLabelText("unlock passphrase");
    expect(field).toHaveFocus();
    expect(screen.getByRole("button", { name: "Unlock" })).toBeDisabled();
    fireEvent.submit(field.closest("form")!);
    expect(calls).toHaveLength(0);

    fireEvent.change(field, { target: { value: "wrong" } });
    fireEvent.submit(field.closest("form")!);
    await waitFor(() => expect(calls).toHaveLength(1));
    expect(field).toBeDisabled();
    expect(screen.getByRole("button", { name: "Later" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Working…" })).toBeDisabled();
    fireEvent.keyDown(field, { key: "Escape" });
    expect(onDismiss).not.toHaveBeenCalled();
    pending[0]!.reject(new Error("keystore decrypt failed — wrong passphrase?"));
    expect(await screen.findByRole("alert")).toHaveTextContent("wrong passphrase?");
    expect(field).toHaveValue("wrong");
    expect(await rememberedPassphrase()).toBeNull();

    fireEvent.change(field, { target: { value: "right-one" } });
    fireEvent.click(screen.getByRole("button", { name: "Unlock" }));
    await waitFor(() => expect(calls).toHaveLength(2));
    expect(calls[1]?.params).toEqual({ passphrase: "right-one", sessionTtlMs: null });
    pending[1]!.resolve();
    await waitFor(() => expect(onUnlocked).toHaveBeenCalled());
    expect(field).toHaveValue("");
    expect(await rememberedPassphrase()).toBe("right-one");
  });

  it("Later clears the field and the error", async () => {
    const { client } = scriptedClient({ "wallet.unlock": () => Promise.reject(new Error("nope")) });
    const onDismiss = vi.fn();
    const { rerender } = render(<UnlockDialog open client={client} onUnlocked={vi.fn()} onDismiss={onDismiss} />);
    fireEvent.change(screen.getByLabelText("unlock passphrase"), { target: { value: "x" } });
    fireEvent.click(screen.getByRole("button", { name: "Unlock" }));
    await screen.findByRole("alert");
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(onDismiss).toHaveBeenCalled();
    rerender(<UnlockDialog open client={client} onUnlocked={vi.fn()} onDismiss={onDismiss} />);
    expect(screen.getByLabelText("unlock passphrase")).toHaveValue("");
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
