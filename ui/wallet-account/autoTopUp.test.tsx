import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import type { AccountStatus, Purchase } from "../runtime-client/types";
import { AccountScreen } from "./AccountScreen";
import { PurchaseHistory } from "./PurchaseHistory";
import { accountRuntime } from "./testing";

const pricing = { skus: [{ sku: "topup_5", kind: "topup", label: "Top up $5", priceUsdcCents: 500 }] };

describe("auto top-up", () => {
  it("arms with the typed floor and cap once the cap covers the price, and switches off keeping the record", async () => {
    const user = userEvent.setup();
    const runtime = accountRuntime(
      { signedIn: true, hasApiKey: true, reserveUsd: 2 },
      {
        "account.pricing": () => pricing,
        "config.getBillingChain": () => ({ rpcUrl: "http://rpc", chainId: 56 }),
        "config.setAccount": (params: { autoTopUp: AccountStatus["autoTopUp"] }) => {
          runtime.setStatus({ autoTopUp: { ...params.autoTopUp!, lastAttempt: { state: "rearmed", sku: "topup_5", priceUsd: 5 } } });
          return { signedIn: true, hasApiKey: true, reserveUsd: 2, autoTopUp: { ...params.autoTopUp!, lastAttempt: { state: "rearmed", sku: "topup_5", priceUsd: 5 } } };
        },
      },
    );
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    const toggle = await screen.findByRole("switch", { name: "Auto top-up on or off" });
    expect(toggle).not.toBeChecked();
    await user.click(toggle);
    const dialog = await screen.findByRole("dialog");
    const confirm = within(dialog).getByRole("button", { name: "Confirm" });
    expect(within(dialog).getByRole("status")).toHaveTextContent("Choose a SKU to buy.");
    await user.selectOptions(within(dialog).getByRole("combobox", { name: "SKU to buy automatically" }), "topup_5");
    expect(within(dialog).getByText("Price: 5 USDT = 5,000 Credits")).toBeInTheDocument();
    expect(within(dialog).getByText(/Your billing reserve \(2 USDT\) is below this SKU's price \(5 USDT\)/)).toBeInTheDocument();
    await user.type(within(dialog).getByRole("textbox", { name: "Credit floor that starts a top-up" }), "0");
    expect(within(dialog).getByText("= 0 Credits")).toBeInTheDocument();
    await user.type(within(dialog).getByRole("textbox", { name: "Most spent on top-ups in a day" }), "4");
    expect(within(dialog).getByRole("status")).toHaveTextContent("The daily cap must be at least this SKU's price (5 USDT) — a lower cap can never fire.");
    expect(confirm).toBeDisabled();
    await user.type(within(dialog).getByRole("textbox", { name: "Most spent on top-ups in a day" }), "{Backspace}5");
    expect(within(dialog).queryByRole("status")).toBeNull();
    await user.click(confirm);
    expect(await screen.findByText("buys topup_5 when credit falls below 0 Credits, max 5 USDT/day")).toBeInTheDocument();
    expect(screen.getByText("Last auto top-up: re-armed — no purchase attempt since.")).toBeInTheDocument();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(runtime.calls.filter((c) => c.method === "config.setAccount").map((c) => c.params)).toEqual([
      { autoTopUp: { enabled: true, sku: "topup_5", floorUsd: 0, dailyCapUsd: 5 } },
    ]);

    await user.click(screen.getByRole("switch", { name: "Auto top-up on or off" }));
    expect(await screen.findByText("Off")).toBeInTheDocument();
    expect(runtime.calls.filter((c) => c.method === "config.setAccount").at(-1)?.params).toEqual({
      autoTopUp: { enabled: false, sku: "topup_5", floorUsd: 0, dailyCapUsd: 5 },
    });
  });

  it("keeps the dialog open with the failure when arming is refused", async () => {
    const user = userEvent.setup();
    const runtime = accountRuntime(
      { signedIn: true, hasApiKey: true, autoTopUp: { enabled: false, sku: "topup_5", floorUsd: 1, dailyCapUsd: 10 } },
      { "account.pricing": () => pricing, "config.setAccount": () => Promise.reject(new Error("auto top-up needs a session")) },
    );
    render(<AccountScreen client={runtime.client} navigate={vi.fn()} />);
    await user.click(await screen.findByRole("switch", { name: "Auto top-up on or off" }));
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getByRole("textbox", { name: "Credit floor that starts a top-up" })).toHaveValue("1");
    await user.click(within(dialog).getByRole("button", { name: "Confirm" }));
    expect(await within(dialog).findByText("auto top-up needs a session")).toBeInTheDocument();
    expect(screen.getByRole("switch", { name: "Auto top-up on or off", hidden: true })).not.toBeChecked();
  });
});

describe("PurchaseHistory", () => {
  const purchase = (n: number): Purchase => ({
    intentId: `pi_${n}`,
    sku: n % 2 ? "topup_5" : "retired_sku",
    state: n === 7 ? "failed" : "settled",
    creditUusd: 5_000_000,
    ...(n === 7 ? { code: "payment_reverted" } : { txHash: `0xhash${n}`, network: "eip155:97" }),
    at: Date.UTC(2026, 0, n),
  });

  it("shows the newest five of seven, and every one with its receipt in the details", async () => {
    const user = userEvent.setup();
    const { client } = scriptedClient({ "account.purchases": () => [1, 2, 3, 4, 5, 6, 7].map(purchase) });
    render(<PurchaseHistory client={client} reloadKey="" pricing={pricing} />);
    const link = await screen.findByRole("button", { name: "See all 7 purchases →" });
    const items = screen.getAllByRole("listitem");
    expect(items).toHaveLength(5);
    expect(items[0]).toHaveTextContent("Top up $5");
    expect(items[0]).toHaveTextContent("Payment failed — you were not charged");
    expect(items[1]).toHaveTextContent("retired_sku");
    expect(items[1]).toHaveTextContent("5,000 Credits added");
    await user.click(link);
    const dialog = await screen.findByRole("dialog");
    expect(within(dialog).getAllByRole("listitem")).toHaveLength(7);
    expect(within(dialog).getByText("Reason: payment_reverted")).toBeInTheDocument();
    expect(within(dialog).getByRole("link", { name: "0xhash6" })).toHaveAttribute("href", "https://testnet.bscscan.com/tx/0xhash6");
    expect(within(dialog).getByText("Receipt pi_1")).toBeInTheDocument();
  });
});
