import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import type { UsageReport } from "../runtime-client/types";
import { storageKeys } from "../kit/storage";
import { CreditUsageCard } from "./CreditUsageCard";
import { CreditUsageDock } from "./CreditUsageDock";

afterEach(() => localStorage.clear());

const since = Date.UTC(2026, 10, 16);
const until = since + 30 * 86_400_000;
const usage = (costUusd: number, span = until - since): UsageReport => ({
  since,
  until: since + span,
  totals: { calls: 1, inputTokens: 0, outputTokens: 0, costUusd },
});

describe("the credit-usage card", () => {
  it("shows the window's spend, the runs it paid for and how many more the balance covers", () => {
    const { client } = scriptedClient({});
    render(<CreditUsageCard usage={usage(3_000_000)} runs={40} balanceUusd={9_000_000} client={client} />);
    expect(screen.getByRole("progressbar", { name: "Credit used" })).toHaveAttribute("aria-valuenow", "25");
    expect(screen.getByText("3,000 Credits used in the last 30 days · 9,000 left")).toBeInTheDocument();
    expect(screen.getByText("40 analyses · about 75 Credits each · balance covers about 120 more")).toBeInTheDocument();
  });

  it("leaves out the detail line with an unknown or zero run count and counts a short window as one day", () => {
    const { client } = scriptedClient({});
    const { rerender } = render(<CreditUsageCard usage={usage(500, 6 * 3_600_000)} runs={null} balanceUusd={-2_000} client={client} />);
    expect(screen.getByText("0.5 Credits used in the last 1 days · -2 left")).toBeInTheDocument();
    expect(screen.queryByText(/analyses/)).toBeNull();
    rerender(<CreditUsageCard usage={usage(500)} runs={0} balanceUusd={1_000} client={client} />);
    expect(screen.queryByText(/analyses/)).toBeNull();
  });

  it("lists every charge of the window, says when the list is cut, and shows a failure in place", async () => {
    const user = userEvent.setup();
    let fail = false;
    const events = [{ id: "e1", occurredAt: "2026-12-01T10:30:00Z", source: "llm", inputTokens: 12_000, outputTokens: 800, costUusd: 1_500 }];
    const { client, calls } = scriptedClient({
      "account.usage": () => {
        if (fail) throw new Error("offline");
        return { ...usage(1_500), events, truncated: true };
      },
    });
    render(<CreditUsageCard usage={usage(1_500)} runs={null} balanceUusd={0} client={client} />);
    await user.click(screen.getByRole("button", { name: "See every charge →" }));
    const dialog = await screen.findByRole("dialog", { name: "Spend detail" });
    expect(await screen.findByText("llm")).toBeInTheDocument();
    expect(screen.getByText("12.0k / 800")).toBeInTheDocument();
    expect(screen.getByText("Showing the latest 200 charges only.")).toBeInTheDocument();
    expect(dialog).toHaveTextContent("1.5 Credits total.");
    expect(calls.at(-1)?.params).toEqual({ since, until, limit: 200 });
    await user.click(screen.getByRole("button", { name: "Close" }));
    fail = true;
    await user.click(screen.getByRole("button", { name: "See every charge →" }));
    expect(await screen.findByText("Could not load the charges: offline")).toBeInTheDocument();
    expect(screen.queryByText("llm")).toBeNull();
  });
});

describe("the credit dock", () => {
  function renderDock(balanceUusd = 5_000_000, spentUusd = 1_550_000) {
    const onOpen = vi.fn();
    render(<CreditUsageDock spentUusd={spentUusd} balanceUusd={balanceUusd} onOpen={onOpen} />);
    return { onOpen, dock: screen.getByTitle("Open Credits — drag to move") };
  }

  it.each([
    [-1_000_000, "bg-danger", "5,000 Credits used · -1,000 left", "100"],
    [999_999, "bg-warn", "5,000 Credits used · 1,000 left", "83"],
    [1_000_000, "bg-accent", "5,000 Credits used · 1,000 left", "83"],
  ])("with a balance of %d fills its bar with %s", (balance, fill, text, percent) => {
    const { dock } = renderDock(balance, 5_000_000);
    expect(dock).toHaveTextContent(text);
    expect(screen.getByRole("progressbar")).toHaveAttribute("aria-valuenow", percent);
    expect(dock.querySelector("[data-fill]")).toHaveClass(fill);
  });

  it("opens on a press that moved less than the threshold and stores nothing", () => {
    const { dock, onOpen } = renderDock();
    fireEvent.pointerDown(dock, { button: 0, clientX: 100, clientY: 100 });
    fireEvent.pointerMove(window, { clientX: 103, clientY: 97 });
    fireEvent.pointerUp(window, { clientX: 103, clientY: 97 });
    fireEvent.click(dock);
    expect(onOpen).toHaveBeenCalledTimes(1);
    expect(dock.style.transform).toBe("");
    expect(localStorage.getItem(storageKeys.creditDockOffset)).toBeNull();
  });

  it("moves on a drag, keeps the place and swallows the click that ends it", () => {
    const { dock, onOpen } = renderDock();
    fireEvent.pointerDown(dock, { button: 0, clientX: 100, clientY: 100 });
    fireEvent.pointerMove(window, { clientX: 90, clientY: 100 });
    fireEvent.pointerUp(window, { clientX: 90, clientY: 100 });
    fireEvent.click(dock);
    expect(onOpen).not.toHaveBeenCalled();
    expect(dock.style.transform).toBe("translate(-10px, 0px)");
    expect(JSON.parse(localStorage.getItem(storageKeys.creditDockOffset) ?? "null")).toEqual({ dx: -10, dy: 0 });
    fireEvent.click(dock);
    expect(onOpen).toHaveBeenCalledTimes(1);
  });

  it("re-clamps a dragged dock into a shrunken container without changing what is stored", async () => {
    localStorage.setItem(storageKeys.creditDockOffset, JSON.stringify({ dx: -500, dy: -300 }));
    const { dock } = renderDock();
    expect(dock.style.transform).toBe("translate(-500px, -300px)");
    // jsdom lays nothing out: give the dock a sized positioned parent by hand.
    const parent = document.createElement("div");
    Object.defineProperties(parent, { clientWidth: { value: 400 }, clientHeight: { value: 200 } });
    Object.defineProperties(dock, { offsetParent: { value: parent }, offsetWidth: { value: 190 }, offsetHeight: { value: 40 } });
    fireEvent(window, new Event("resize"));
    await waitFor(() => expect(dock.style.transform).toBe("translate(-186px, -136px)"));
    expect(JSON.parse(localStorage.getItem(storageKeys.creditDockOffset) ?? "null")).toEqual({ dx: -500, dy: -300 });
  });
});
