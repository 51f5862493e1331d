import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import { SendDialog } from "./SendDialog";
import { SwapDialog, swapQuoteDebounceMs } from "./SwapDialog";

const token = { asset: "0x55d398326f99059ff775485246999027b3197955", decimals: 18, balanceAtomic: "5000000000000000000" };

afterEach(() => vi.useRealTimers());

describe("the send dialog", () => {
  it.each([
    ["100000000000000", false],
    ["150000000000000", true],
  ])("with the token and %s wei of gas coin offers native: %s", async (nativeWei, offered) => {
    const { client } = scriptedClient({ "wallet.transferQuote": () => ({ chainId: 56, nativeWei, gasEstimateWei: "700000", token }) });
    render(<SendDialog client={client} open onClose={vi.fn()} onTransferred={vi.fn()} />);
    await screen.findByText(/on chain 56/);
    const asset = screen.getByLabelText("asset") as HTMLSelectElement;
    expect([...asset.options].map((o) => o.value)).toEqual(offered ? ["native", token.asset] : [token.asset]);
    expect(asset.value).toBe(offered ? "native" : token.asset);
  });

  it("sends the trimmed address and parsed amount, shows the result and reports it whatever its state", async () => {
    const { client, calls } = scriptedClient({
      "wallet.transferQuote": () => ({ chainId: 1, nativeWei: "2000000", gasEstimateWei: "700000" }),
      "wallet.transfer": () => ({ state: "failed", kind: "native", amountAtomic: "950000", to: "0xabc", from: "0xdef", chainId: 1, txHash: "0xfeed", detail: "out of gas" }),
    });
    const onTransferred = vi.fn();
    render(<SendDialog client={client} open onClose={vi.fn()} onTransferred={onTransferred} />);
    await screen.findByText(/on chain 1/);
    fireEvent.click(screen.getByRole("button", { name: "Max" }));
    expect(screen.getByLabelText("amount")).toHaveValue("0.00000000000095");
    const to = ` 0x${"aB".repeat(20)} `;
    fireEvent.change(screen.getByLabelText("to address"), { target: { value: to } });
    expect(screen.getByText("Review this transfer")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Confirm send" })).toBeDisabled();
    fireEvent.change(screen.getByLabelText("passphrase"), { target: { value: "pw" } });
    fireEvent.click(screen.getByRole("button", { name: "Confirm send" }));
    expect(await screen.findByText("Transfer failed — the funds did not move.")).toBeInTheDocument();
    expect(calls.at(-1)?.params).toEqual({ passphrase: "pw", wallet: 0, to: to.trim(), asset: "native", amountAtomic: "950000" });
    expect(onTransferred).toHaveBeenCalledTimes(1);
    // Chain 1 has no explorer: the hash is plain text.
    expect(screen.getByText("0xfeed").tagName).toBe("SPAN");
  });

  it("after a switch to a wallet without the token, the select, the review and the request all name the gas coin", async () => {
    const { client, calls } = scriptedClient({
      "wallet.transferQuote": ({ wallet }: { wallet: number }) =>
        wallet === 0 ? { chainId: 56, nativeWei: "2000000000000000000", gasEstimateWei: "700000", token } : { chainId: 56, nativeWei: "2000000000000000000", gasEstimateWei: "700000" },
      "wallet.transfer": () => ({ state: "sent", kind: "native", amountAtomic: "1000000000000000000", to: "0xabc", from: "0xdef", chainId: 56 }),
    });
    const wallets = [
      { walletIndex: 0, agentIds: [], tradingAddress: `0x${"1".repeat(40)}` },
      { walletIndex: 1, agentIds: [], tradingAddress: `0x${"2".repeat(40)}` },
    ];
    render(<SendDialog client={client} open onClose={vi.fn()} onTransferred={vi.fn()} wallets={wallets} />);
    await screen.findByText(/on chain 56/);
    fireEvent.change(screen.getByLabelText("asset"), { target: { value: token.asset } });
    fireEvent.change(screen.getByLabelText("from wallet"), { target: { value: "1" } });
    await screen.findByText(/BNB on chain 56/);
    const asset = screen.getByLabelText("asset") as HTMLSelectElement;
    expect([...asset.options].map((o) => o.value)).toEqual(["native"]);
    expect(asset.value).toBe("native");
    fireEvent.change(screen.getByLabelText("to address"), { target: { value: `0x${"ab".repeat(20)}` } });
    fireEvent.change(screen.getByLabelText("amount"), { target: { value: "1" } });
    expect(screen.getByText("Review this transfer").parentElement).toHaveTextContent(/amount 1 BNB/);
    fireEvent.change(screen.getByLabelText("passphrase"), { target: { value: "pw" } });
    fireEvent.click(screen.getByRole("button", { name: "Confirm send" }));
    await screen.findByText(/successfully/);
    expect(calls.at(-1)?.params).toMatchObject({ wallet: 1, asset: "native", amountAtomic: "1000000000000000000" });
  });
});

describe("the swap dialog", () => {
  it("quotes 400 ms after the last keystroke, cancels a superseded wait and ignores an older answer", async () => {
    vi.useFakeTimers();
    const answers: { request: any; resolve: (q: unknown) => void }[] = [];
    const { client, methods } = scriptedClient({
      "wallet.transferQuote": () => ({ chainId: 56, nativeWei: "1000000000000000000", gasEstimateWei: "1000", token }),
      "wallet.swapQuote": (request) => new Promise((resolve) => answers.push({ request, resolve })),
    });
    render(<SwapDialog client={client} open onClose={vi.fn()} onSwapped={vi.fn()} />);
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    const spend = screen.getByLabelText("BNB to spend");
    const wanted = screen.getByLabelText("USDT wanted");

    fireEvent.change(wanted, { target: { value: "1" } });
    await act(async () => void (await vi.advanceTimersByTimeAsync(swapQuoteDebounceMs - 100)));
    fireEvent.change(spend, { target: { value: "0.5" } });
    await act(async () => void (await vi.advanceTimersByTimeAsync(swapQuoteDebounceMs - 1)));
    expect(answers).toHaveLength(0);
    await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
    expect(answers.map((a) => a.request)).toEqual([{ wallet: 0, amountInWei: "500000000000000000" }]);

    fireEvent.change(spend, { target: { value: "2" } });
    await act(async () => void (await vi.advanceTimersByTimeAsync(swapQuoteDebounceMs)));
    expect(answers).toHaveLength(2);
    const quote = (amountIn: string, out: string) => ({ amountInWei: amountIn, amountOutAtomic: out, minAmountOutAtomic: out, feeTier: 500, slippageBps: 50 });
    await act(async () => answers[1]!.resolve(quote("2000000000000000000", "1200000000000000000000")));
    expect(wanted).toHaveValue("1200");
    await act(async () => answers[0]!.resolve(quote("500000000000000000", "300000000000000000000")));
    expect(wanted).toHaveValue("1200");
    // Writing the wanted field from the answer started no new quote.
    await act(async () => void (await vi.advanceTimersByTimeAsync(swapQuoteDebounceMs * 2)));
    expect(methods().filter((m) => m === "wallet.swapQuote")).toHaveLength(2);
    expect(screen.getByText(/pool fee 0.05% · slippage 50 bps/)).toBeInTheDocument();
  });

  it("reads Received amount received unknown when the answer names no amount", async () => {
    const { client } = scriptedClient({
      "wallet.transferQuote": () => ({ chainId: 56, nativeWei: "1000000000000000000", gasEstimateWei: "1000", token }),
      "wallet.swapQuote": () => ({ amountInWei: "1000", amountOutAtomic: "600000", minAmountOutAtomic: "597000", feeTier: 100, slippageBps: 50 }),
      "wallet.swap": () => ({ state: "sent", amountInWei: "1000", minAmountOutAtomic: "597000", chainId: 56 }),
    });
    render(<SwapDialog client={client} open onClose={vi.fn()} onSwapped={vi.fn()} />);
    fireEvent.change(await screen.findByLabelText("BNB to spend"), { target: { value: "0.000000000000001" } });
    await screen.findByText("Review this swap", undefined, { timeout: 3000 });
    fireEvent.change(screen.getByLabelText("passphrase"), { target: { value: "pw" } });
    fireEvent.click(screen.getByRole("button", { name: "Confirm swap" }));
    expect(await screen.findByText(/Received\s+amount received unknown\s+USDT/)).toBeInTheDocument();
  });
});
