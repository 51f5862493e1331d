import { fireEvent, render, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import type { SwapHistoryRow, TransferHistoryRow } from "../runtime-client/types";
import { SwapHistory, TransferHistory } from "./histories";

const usdt = "0x55d398326f99059ff775485246999027b3197955";
const known = { asset: usdt.toUpperCase().replace("0X", "0x"), decimals: 18 };
const from = `0x${"a".repeat(40)}`;
const to = `0x${"b".repeat(40)}`;

function transfer(n: number, extra: Partial<TransferHistoryRow> = {}): TransferHistoryRow {
  return { at: 1_700_000_000_000 - n * 60_000, kind: "native", state: "sent", chainId: 56, from, to, amountAtomic: `${n + 1}000000000000000`, ...extra };
}

function swap(n: number, extra: Partial<SwapHistoryRow> = {}): SwapHistoryRow {
  return { at: 1_700_000_000_000 - n * 60_000, state: "sent", chainId: 56, tokenOut: usdt, amountInWei: `${n + 1}000000000000000`, amountOutAtomic: "2500000000000000000", minAmountOutAtomic: "2400000000000000000", ...extra };
}

const amounts = (list: HTMLElement) => within(list).getAllByRole("listitem").map((item) => item.querySelector(".font-mono")?.textContent);

describe("the transfer history", () => {
  it("shows the newest five in the log's order, each with its amount, state, parties, link and detail", async () => {
    const rows = [
      transfer(0, { txHash: "0xfeed" }),
      transfer(1, { kind: "token", asset: usdt, amountAtomic: "1500000000000000000", state: "failed", detail: "reverted" }),
      transfer(2, { kind: "token", asset: "0x00000000000000000000000000000000000000ff", amountAtomic: "77", state: "unknown" }),
      transfer(3, { state: "pending", chainId: 1 }),
      transfer(4, { state: "odd" as TransferHistoryRow["state"] }),
      transfer(5),
    ];
    const { client, calls } = scriptedClient({ "wallet.transfers": () => rows });
    render(<TransferHistory client={client} reloadKey={0} token={known} />);
    const list = await screen.findByRole("list");
    expect(calls[0]).toEqual({ method: "wallet.transfers", params: { limit: 20 } });
    expect(amounts(list)).toEqual(["0.001", "1.5", "77", "0.004", "0.005"]);
    const items = within(list).getAllByRole("listitem");
    expect(items[0]).toHaveTextContent(/0\.001 BNB\s*sent/);
    expect(items[0]).toHaveTextContent(`${from} → ${to}`);
    expect(within(items[0]!).getByRole("link", { name: "0xfeed" })).toHaveAttribute("href", "https://bscscan.com/tx/0xfeed");
    // The payer token in its own units; another contract's token stays raw.
    expect(items[1]).toHaveTextContent(/1\.5 USDT\s*failed/);
    expect(within(items[1]!).getByText("reverted")).toHaveClass("text-warn");
    expect(items[2]).toHaveTextContent(/77 atomic units\s*unconfirmed/);
    // Off the known chains the gas coin is "native".
    expect(items[3]).toHaveTextContent(/0\.004 native\s*outcome unrecorded/);
    expect(items[4]).not.toHaveTextContent(/sent|failed|unconfirmed|unrecorded/);
    expect(screen.queryByText(/Amounts are raw atomic units/)).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "See all 6 transfers →" }));
    const dialog = await screen.findByRole("dialog");
    expect(amounts(within(dialog).getByRole("list"))).toEqual(["0.001", "1.5", "77", "0.004", "0.005", "0.006"]);
    expect(within(dialog).queryByText(/Older sends are in the log/)).toBeNull();
  });

  it.each([
    [5, false, false],
    [20, true, true],
  ])("with %s rows: see-all %s, capped note %s", async (count, seeAll, capped) => {
    const { client } = scriptedClient({ "wallet.transfers": () => Array.from({ length: count }, (_, n) => transfer(n)) });
    render(<TransferHistory client={client} reloadKey={0} />);
    await screen.findByRole("list");
    expect(screen.getByText(/Amounts are raw atomic units here/)).toBeInTheDocument();
    const button = screen.queryByRole("button", { name: `See all ${count} transfers →` });
    expect(button !== null).toBe(seeAll);
    if (!button) return;
    fireEvent.click(button);
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).queryByText("tavrelin wallet transfers --limit 200") !== null).toBe(capped);
    expect(dialog).toHaveTextContent("The 20 most recent. Older sends are in the log — tavrelin wallet transfers --limit 200 reaches further back.");
  });

  it("reads the log, then says nothing was sent when it is empty", async () => {
    const { client } = scriptedClient({ "wallet.transfers": () => [] });
    render(<TransferHistory client={client} reloadKey={0} />);
    expect(screen.getByText("Reading the send log…")).toBeInTheDocument();
    expect(await screen.findByText("Nothing sent from this machine yet. Every Send is recorded here, with its transaction hash.")).toBeInTheDocument();
  });

  it("hides itself when the log fails and comes back with the next read", async () => {
    let fail = true;
    const { client } = scriptedClient({
      "wallet.transfers": () => {
        if (fail) throw new Error("log unreadable");
        return [transfer(0)];
      },
    });
    const view = render(<TransferHistory client={client} reloadKey={0} />);
    await screen.findByText("Transfer history");
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.queryByText("Transfer history")).toBeNull();
    expect(screen.queryByText(/log unreadable/)).toBeNull();
    fail = false;
    view.rerender(<TransferHistory client={client} reloadKey={1} />);
    expect(await screen.findByText(/0\.001/)).toBeInTheDocument();
  });
});

describe("the swap history", () => {
  it("shows every row in the log's order with what went in, came out and the minimum", async () => {
    const rows = [
      swap(0, { txHash: "0xbeef" }),
      swap(1, { amountOutAtomic: undefined, state: "failed", detail: "slippage" }),
      swap(2, { tokenOut: "0x00000000000000000000000000000000000000ff", amountOutAtomic: "9", minAmountOutAtomic: "8", state: "unknown" }),
      swap(3),
    ];
    const { client, calls } = scriptedClient({ "wallet.swaps": () => rows });
    render(<SwapHistory client={client} reloadKey={0} token={known} />);
    const list = await screen.findByRole("list");
    expect(calls[0]).toEqual({ method: "wallet.swaps", params: { limit: 5 } });
    const items = within(list).getAllByRole("listitem");
    expect(amounts(list)).toEqual(["0.001", "0.002", "0.003", "0.004"]);
    expect(items[0]).toHaveTextContent(/0\.001 BNB\s*→\s*2\.5 USDT\s*swapped/);
    expect(items[0]).toHaveTextContent("min 2.4 USDT");
    expect(within(items[0]!).getByRole("link", { name: "0xbeef" })).toHaveAttribute("href", "https://bscscan.com/tx/0xbeef");
    expect(items[1]).toHaveTextContent(/amount received unknown\s*failed/);
    expect(within(items[1]!).getByText("slippage")).toHaveClass("text-warn");
    expect(items[2]).toHaveTextContent(/9 atomic units\s*unconfirmed/);
    expect(items[2]).toHaveTextContent("min 8 atomic units");
    expect(screen.queryByText(/most recent/)).toBeNull();
  });

  it("notes the cap at five rows and says when there were no swaps", async () => {
    const five = scriptedClient({ "wallet.swaps": () => Array.from({ length: 5 }, (_, n) => swap(n)) });
    const view = render(<SwapHistory client={five.client} reloadKey={0} />);
    expect(await screen.findByText("The 5 most recent. Older swaps stay in the local log.")).toBeInTheDocument();
    view.unmount();
    const none = scriptedClient({ "wallet.swaps": () => [] });
    render(<SwapHistory client={none.client} reloadKey={0} />);
    expect(screen.getByText("Reading the swap log…")).toBeInTheDocument();
    expect(await screen.findByText("No swaps from this machine yet. Every swap is recorded here, with its transaction hash.")).toBeInTheDocument();
  });

  it("a failing swap log hides the swap section while the transfers stay", async () => {
    const { client } = scriptedClient({
      "wallet.transfers": () => [transfer(0)],
      "wallet.swaps": () => {
        throw new Error("no log");
      },
    });
    render(
      <>
        <TransferHistory client={client} reloadKey={0} />
        <SwapHistory client={client} reloadKey={0} />
      </>,
    );
    expect(await screen.findByText(/0\.001/)).toBeInTheDocument();
    expect(screen.queryByText("Swap history")).toBeNull();
    expect(screen.getByText("Transfer history")).toBeInTheDocument();
  });
});
