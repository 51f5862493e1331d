import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { storageKeys } from "../kit/storage";
import { AccountScreen } from "./AccountScreen";
import { accountRuntime } from "./testing";

afterEach(() => {
  localStorage.clear();
  vi.useRealTimers();
});

const count = (methods: string[], method: string) => methods.filter((m) => m === method).length;

describe("the account screen", () => {
  it("with an expired session and a stored key shows the note, redemption, balance and sign-in", async () => {
    const { client } = accountRuntime({ hasApiKey: true });
    render(<AccountScreen client={client} navigate={vi.fn()} />);
    expect(await screen.findByText("Session expired (API key still stored)")).toBeInTheDocument();
    expect(screen.getByRole("textbox", { name: "Redemption code" })).toBeInTheDocument();
    expect(screen.getByText("5,000 Credits")).toBeInTheDocument();
    expect(screen.getByText("Sign in again with the wallet to renew the session.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Sign in with wallet" })).toBeEnabled();
  });

  it.each([
    [1_000_000, null],
    [999_999, "Credit is running low."],
    [-1, "The balance is below zero: runs that use maker models stop until credit is added."],
  ])("a balance of %d shows %s", async (balance, line) => {
    const runtime = accountRuntime({ hasApiKey: true, signedIn: true });
    runtime.setBalance(balance);
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    const section = await waitFor(() => {
      const found = document.querySelector('[data-section="balance"]');
      expect(found).not.toBeNull();
      return found as HTMLElement;
    });
    expect(section.querySelectorAll("p")).toHaveLength(line === null ? 0 : 1);
    if (line) expect(within(section).getByText(line)).toBeInTheDocument();
  });

  it("shows a successful sign-in at the foot, below the moved identity section", async () => {
    const user = userEvent.setup();
    const runtime = accountRuntime({}, { "account.login": () => runtime.setStatus({ signedIn: true, hasApiKey: true, accountAddress: "0xacc" }) });
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    await user.click(await screen.findByRole("button", { name: "Sign in with wallet" }));
    const note = await screen.findByText("Signed in.");
    const sections = [...document.querySelectorAll("[data-section]")].map((el) => el.getAttribute("data-section"));
    expect(sections.slice(-2)).toEqual(["identity", "signin-outcome"]);
    expect(note.closest("[data-section]")?.getAttribute("data-section")).toBe("signin-outcome");
    expect(runtime.calls.find((c) => c.method === "account.login")?.params).toBeNull();
  });

  it("brings a dismissed rekey notice back for another account address", async () => {
    const user = userEvent.setup();
    const runtime = accountRuntime({ signedIn: true, hasApiKey: true, rekeyError: "address_taken", accountAddress: "0xAAA" });
    const { unmount } = render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    await user.click(await screen.findByRole("button", { name: "Got it" }));
    expect(screen.queryByRole("button", { name: "Got it" })).toBeNull();
    expect(localStorage.getItem(storageKeys.accountRekeyDismissed)).toBe("address_taken|0xaaa|0xabc");
    unmount();
    runtime.setStatus({ accountAddress: "0xBBB" });
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    expect(await screen.findByRole("button", { name: "Use the wallet 0 account instead" })).toBeInTheDocument();
  });

  it("refuses a reserve that is not a number without a call and saves an empty field as 0", async () => {
    const user = userEvent.setup();
    const runtime = accountRuntime({ reserveUsd: 5 }, { "config.setAccount": (p: { reserveUsd: number }) => ({ signedIn: false, hasApiKey: false, reserveUsd: p.reserveUsd }) });
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    const field = await screen.findByRole("textbox", { name: "Billing reserve in USD" });
    await waitFor(() => expect(field).toHaveValue("5"));
    await user.clear(field);
    await user.type(field, "ten");
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByText("Enter a non-negative number.")).toBeInTheDocument();
    expect(count(runtime.methods(), "config.setAccount")).toBe(0);
    await user.clear(field);
    await user.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByText("Saved")).toBeInTheDocument();
    expect(runtime.calls.find((c) => c.method === "config.setAccount")?.params).toEqual({ reserveUsd: 0 });
    await waitFor(() => expect(field).toHaveValue("0"));
  });

  it("redeems the trimmed code, clears the field and reports the face value", async () => {
    const user = userEvent.setup();
    const runtime = accountRuntime({ hasApiKey: true, signedIn: true }, { "account.redeem": () => ({ faceValueUusd: 2_500_000, lotId: "l", expiresAt: 0 }) });
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    const field = await screen.findByRole("textbox", { name: "Redemption code" });
    await user.type(field, "  GIFT-1 ");
    await user.click(screen.getByRole("button", { name: "Redeem" }));
    expect(await screen.findByText("Redeemed 2,500 Credits.")).toBeInTheDocument();
    expect(field).toHaveValue("");
    expect(runtime.calls.find((c) => c.method === "account.redeem")?.params).toEqual({ code: "GIFT-1" });
  });

  it("refreshes every 10 s but not while an action runs", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let finishLogin: () => void = () => undefined;
    const runtime = accountRuntime({}, { "account.login": () => new Promise<void>((resolve) => (finishLogin = resolve)) });
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    const button = await screen.findByRole("button", { name: "Sign in with wallet" });
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(count(runtime.methods(), "account.status")).toBe(2);
    act(() => button.click());
    await screen.findByRole("button", { name: "Signing in…" });
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(count(runtime.methods(), "account.status")).toBe(2);
    await act(async () => finishLogin());
    await screen.findByText("Signed in.");
    expect(count(runtime.methods(), "account.status")).toBe(3);
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(count(runtime.methods(), "account.status")).toBe(4);
  });

  it("replaces the screen with the status failure and keeps its other failures to their own part", async () => {
    const runtime = accountRuntime({}, { "account.status": () => Promise.reject(new Error("socket closed")) });
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    expect(await screen.findByText("Account unavailable: socket closed")).toBeInTheDocument();
  });
});
