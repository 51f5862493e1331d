import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { agentRecord, scriptedClient, type ScriptHandler } from "../agent-config/testing";
import type { RedeemableSummary } from "../runtime-client/types";
import { VenueFunds } from "./VenueFunds";

const pfAgent = agentRecord("pf", { venue: "predictfun", walletIndex: 2 });
const pmAgent = agentRecord("pm", { venue: "polymarket", walletIndex: 0 });

const pfPosition = (marketId: string, redeemable: boolean) => ({ marketId, outcome: "Yes", sharesHeld: 1234.5, redeemable, tokenId: "t" });

function predictFun(script: Record<string, ScriptHandler>) {
  return scriptedClient({ "predictfun.account": () => ({ availableUsd: 5 }), ...script });
}

describe("PredictFunFunds", () => {
  it("reads the account before the positions, never both at once", async () => {
    let accountDone = false;
    let positionsSawAccountDone: boolean | undefined;
    const { client } = predictFun({
      "predictfun.account": async () => {
        await new Promise((resolve) => setTimeout(resolve, 20));
        accountDone = true;
        return {};
      },
      "predictfun.positions": () => {
        positionsSawAccountDone = accountDone;
        return { walletIndex: 2, positions: [pfPosition("0xresolved", true)] };
      },
    });
    render(<VenueFunds agent={pfAgent} client={client} />);
    expect(await screen.findByText(/^1 resolved position on w2/)).toBeTruthy();
    expect(positionsSawAccountDone).toBe(true);
  });

  it.each([
    ["a locked wallet shows only the unlock text", { "predictfun.account": () => Promise.reject(new Error("wallet is locked")) }, "Unlock the wallet to view this agent's funds."],
    [
      "unresolved positions only give the empty text",
      { "predictfun.positions": () => ({ walletIndex: 2, positions: [pfPosition("0xopen", false)] }) },
      "Nothing to redeem. Resolved positions on this wallet appear here.",
    ],
    [
      "another account failure is not shown, a positions failure is",
      {
        "predictfun.account": () => Promise.reject(new Error("api key missing")),
        "predictfun.positions": () => Promise.reject(new Error("positions read failed")),
      },
      "positions read failed",
    ],
  ])("%s", async (_name, script, text) => {
    const { client } = predictFun(script);
    render(<VenueFunds agent={pfAgent} client={client} />);
    expect(await screen.findByText(text)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Redeem all" })).toBeNull();
    expect(screen.queryByText("api key missing")).toBeNull();
  });

  it("keeps the dialog open with the failed items when one redeem of two fails, and does not refresh", async () => {
    const user = userEvent.setup();
    const { client, methods } = predictFun({
      "predictfun.positions": () => ({ walletIndex: 2, positions: [pfPosition("0xaaaaaaaaaaaaaaaaaaaaaaaa", true), pfPosition("0xb", true)] }),
      "predictfun.redeem": () => ({
        walletIndex: 2,
        results: [
          { conditionId: "0xaaaaaaaaaaaaaaaaaaaaaaaa", outcome: "Yes", ok: false, error: "reverted" },
          { conditionId: "0xb", outcome: "Yes", ok: true },
        ],
      }),
    });
    render(<VenueFunds agent={pfAgent} client={client} />);
    await user.click(await screen.findByRole("button", { name: "Redeem all" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getAllByText(/1,234\.5 shares/)).toHaveLength(2);
    const reads = methods().filter((m) => m === "predictfun.positions").length;
    await user.click(within(dialog).getByRole("button", { name: "Redeem" }));
    expect(await within(dialog).findByText("0xaaaaaaaaaaaaaaaa…: reverted")).toBeTruthy();
    expect(screen.queryByText(/^Redeemed/)).toBeNull();
    expect(methods().filter((m) => m === "predictfun.positions").length).toBe(reads);
  });
});

const summary = (extra: Partial<RedeemableSummary> = {}): RedeemableSummary => ({
  entries: [
    { marketId: "0xmkt-settled-1", outcome: "Yes", sharesHeld: 20, valueUsd: 20 },
    { marketId: "0xmkt-settled-2", outcome: "No", sharesHeld: 4.5, valueUsd: 4.5 },
  ],
  totalUsd: 24.5,
  relayerKeyPresent: true,
  ...extra,
});

function polymarket(script: Record<string, ScriptHandler>) {
  return scriptedClient({
    "polymarket.account": () => ({}),
    "polymarket.depositInfo": () => ({}),
    "polymarket.redeemableSummary": () => summary(),
    ...script,
  });
}

describe("PolymarketFunds", () => {
  it("without a relayer key shows the total and the entries with the store-a-key note instead of the button", async () => {
    const { client } = polymarket({ "polymarket.redeemableSummary": () => summary({ relayerKeyPresent: false }) });
    render(<VenueFunds agent={pmAgent} client={client} />);
    expect(await screen.findByText("~$24.5")).toBeTruthy();
    expect(screen.getByText("2 settled positions on w0")).toBeTruthy();
    expect(screen.getByText("Store a relayer key for wallet 0 to enable redeem.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Redeem/ })).toBeNull();
  });

  it("replaces the section with the unlock text when any read says the wallet is locked", async () => {
    const { client } = polymarket({ "polymarket.depositInfo": () => Promise.reject(new Error("wallet is locked — unlock first")) });
    render(<VenueFunds agent={pmAgent} client={client} />);
    expect(await screen.findByText("Unlock the wallet to view this agent's funds.")).toBeTruthy();
    expect(screen.queryByText("Redeemable")).toBeNull();
  });

  it("keeps a refused redeem in the dialog; a redeem of nothing says so in the plural", async () => {
    const user = userEvent.setup();
    let redeem: () => unknown = () => ({ ok: false, error: "relayer refused", redeemed: [] });
    const { client } = polymarket({ "polymarket.redeem": () => redeem() });
    render(<VenueFunds agent={pmAgent} client={client} />);
    await user.click(await screen.findByRole("button", { name: "Redeem ~$24.5" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByText("Total ~")).toBeTruthy();
    await user.click(within(dialog).getByRole("button", { name: "Redeem ~$24.5" }));
    expect(await within(dialog).findByText("relayer refused")).toBeTruthy();

    redeem = () => ({ ok: true, redeemed: [] });
    await user.click(within(dialog).getByRole("button", { name: "Redeem ~$24.5" }));
    expect(await screen.findByText("Redeemed 0 positions — funds return to the deposit wallet after the transaction confirms.")).toBeTruthy();
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  });

  it("shows nothing for a paper agent", () => {
    const { client, calls } = polymarket({});
    const { container } = render(<VenueFunds agent={agentRecord("p")} client={client} />);
    expect(container.textContent).toBe("");
    expect(calls).toEqual([]);
  });
});
