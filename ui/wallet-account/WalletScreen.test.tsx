import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { agentRecord, scriptedClient } from "../agent-config/testing";
import { rememberUnlockPassphrase } from "../runtime-client/activation";
import type { WalletStatus } from "../runtime-client/types";
import { WalletScreen } from "./WalletScreen";

afterEach(() => rememberUnlockPassphrase(null));

const seed = "0x9858effd232b4033e47d90003d41ec34ecaeda94";
const quietFleet = {
  "venue.wallets": () => ({ wallets: [], aggregateExposureCeilingUsd: 0 }),
  "wallet.transfers": () => [],
  "wallet.swaps": () => [],
  "account.payerFunds": () => ({ address: seed, chainId: 56, nativeWei: "149999999999999", token: { address: "0xt", decimals: 18, balanceAtomic: "2500000000000000000" } }),
};

function walletRuntime(initial: WalletStatus, extra: Record<string, (p: any) => unknown> = {}) {
  let status = initial;
  const scripted = scriptedClient({
    ...quietFleet,
    "wallet.status": () => status,
    "config.getAgents": () => [],
    "config.getWalletAssignments": () => [],
    ...extra,
  });
  return { ...scripted, setStatus: (next: WalletStatus) => void (status = next) };
}

describe("the wallet screen", () => {
  it("shows the none card for a status without a wallet even when it says unlocked", async () => {
    const { client } = walletRuntime({ hasWallet: false, unlocked: true, backedUp: false });
    render(<WalletScreen client={client} />);
    expect(await screen.findByText("Self-custodial keystore")).toBeInTheDocument();
  });

  it.each([
    ["locked", false],
    ["unlocked", true],
  ])("shows the runtime's own warning about a %s wallet beside its address", async (_view, unlocked) => {
    const warning = "simulated wallet: it holds no real funds";
    const { client } = walletRuntime({ hasWallet: true, unlocked, backedUp: true, tradingAddress: seed, warning });
    render(<WalletScreen client={client} />);
    expect(await screen.findByText(warning)).toBeInTheDocument();
  });

  it("creates with only the typed quiz positions in the answers", async () => {
    const runtime = walletRuntime(
      { hasWallet: false, unlocked: false, backedUp: false },
      {
        "wallet.beginCreate": () => ({ mnemonic: "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12", challenge: { positions: [2, 5, 9] } }),
        "wallet.complete": () => {
          runtime.setStatus({ hasWallet: true, unlocked: true, backedUp: false, tradingAddress: seed });
          return { ok: true };
        },
      },
    );
    render(<WalletScreen client={runtime.client} />);
    fireEvent.click(await screen.findByRole("button", { name: "Create wallet" }));
    expect(await screen.findByLabelText("word #2")).toBeInTheDocument();
    expect(screen.getByLabelText("word #9")).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("word #2"), { target: { value: " w2" } });
    fireEvent.change(screen.getByLabelText("word #9"), { target: { value: "w9" } });
    fireEvent.click(screen.getByRole("button", { name: "Confirm backup & encrypt" }));
    expect(await screen.findByText("Back up your recovery phrase")).toBeInTheDocument();
    const complete = runtime.calls.find((c) => c.method === "wallet.complete");
    expect(complete?.params).toEqual({ answers: { "2": " w2", "9": "w9" }, passphrase: "" });
    // Payer funds with a token and a dust native balance show only the token amount.
    expect(await screen.findByText("2.50 USDT")).toBeInTheDocument();
  });

  it("imports the phrase trimmed outside only and reports no agents to resume when hidden agents belong to another seed", async () => {
    const runtime = walletRuntime(
      { hasWallet: false, unlocked: false, backedUp: false },
      {
        "wallet.importDirect": () => {
          runtime.setStatus({ hasWallet: true, unlocked: true, backedUp: false, tradingAddress: seed });
          return { ok: true };
        },
        "config.getAgents": () => [agentRecord("h1", { hidden: true })],
        "config.getWalletAssignments": () => [{ agentId: "h1", walletIndex: 0, walletId: "0xother", at: 1 }],
      },
    );
    const onWalletImported = vi.fn();
    render(<WalletScreen client={runtime.client} onWalletImported={onWalletImported} />);
    fireEvent.click(await screen.findByRole("button", { name: "Import wallet" }));
    fireEvent.change(screen.getByLabelText("recovery phrase (12 or 24 words)"), { target: { value: "\n  a  b c \n" } });
    fireEvent.change(screen.getByLabelText("unlock passphrase (min 8 chars)"), { target: { value: "1234567" } });
    expect(screen.getByRole("button", { name: "Import & encrypt" })).toBeDisabled();
    fireEvent.change(screen.getByLabelText("unlock passphrase (min 8 chars)"), { target: { value: "12345678" } });
    fireEvent.click(screen.getByRole("button", { name: "Import & encrypt" }));
    await waitFor(() => expect(onWalletImported).toHaveBeenCalledWith(false));
    expect(runtime.calls.find((c) => c.method === "wallet.importDirect")?.params).toEqual({ mnemonic: "a  b c", passphrase: "12345678" });
  });

  it("re-reads the status when a replace fails past the deletion, keeping the dialog's error", async () => {
    const runtime = walletRuntime(
      { hasWallet: true, unlocked: true, backedUp: true, tradingAddress: seed },
      {
        "wallet.beginImport": () => ({ mnemonic: "x", challenge: { positions: [] } }),
        "wallet.lock": () => ({ ok: true }),
        "wallet.delete": () => {
          runtime.setStatus({ hasWallet: false, unlocked: false, backedUp: false });
          return { ok: true };
        },
        "wallet.importDirect": () => {
          throw new Error("invalid mnemonic checksum");
        },
      },
    );
    render(<WalletScreen client={runtime.client} />);
    fireEvent.click(await screen.findByRole("button", { name: "Import existing wallet" }));
    fireEvent.change(screen.getByLabelText("recovery phrase (12 or 24 words)"), { target: { value: "some words" } });
    fireEvent.change(screen.getByLabelText("unlock passphrase (required to replace)"), { target: { value: "longenough" } });
    fireEvent.change(screen.getByLabelText(/to confirm/), { target: { value: "replace" } });
    fireEvent.click(screen.getByRole("button", { name: "Replace wallet" }));
    expect(await screen.findByText("invalid mnemonic checksum")).toBeInTheDocument();
    // Behind the dialog the screen now shows what is left: no wallet.
    await waitFor(() => expect(runtime.methods().filter((m) => m === "wallet.status").length).toBeGreaterThanOrEqual(2));
    expect(await screen.findByText("Self-custodial keystore")).toBeInTheDocument();
  });

  it("re-reads the status after a delete before handing over", async () => {
    const runtime = walletRuntime(
      { hasWallet: true, unlocked: false, backedUp: false, tradingAddress: seed },
      {
        "wallet.delete": () => {
          runtime.setStatus({ hasWallet: false, unlocked: false, backedUp: false });
          return { ok: true };
        },
      },
    );
    const onWalletDeleted = vi.fn(() => expect(screen.getByText("Self-custodial keystore")).toBeInTheDocument());
    render(<WalletScreen client={runtime.client} onWalletDeleted={onWalletDeleted} />);
    fireEvent.click(await screen.findByRole("button", { name: "Delete wallet" }));
    fireEvent.change(screen.getByLabelText(/to confirm/), { target: { value: "delete" } });
    fireEvent.change(screen.getByLabelText("unlock passphrase (required to delete)"), { target: { value: "pw" } });
    fireEvent.click(screen.getAllByRole("button", { name: "Delete wallet" }).at(-1)!);
    await waitFor(() => expect(onWalletDeleted).toHaveBeenCalled());
    expect(onWalletDeleted).toHaveReturned();
  });
});
