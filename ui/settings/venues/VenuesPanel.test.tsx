import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { scriptedClient } from "../testing/scriptedClient";
import { VenuesPanel } from "./VenuesPanel";

const canonical = { mainnet: "https://api.pf.example", testnet: "https://testnet.pf.example" };

function runtime() {
  let config = { network: "mainnet", baseUrl: canonical.mainnet, hasApiKey: false };
  return scriptedClient({
    "config.getPredictfun": () => config,
    "config.setPredictfun": (params: { network?: "mainnet" | "testnet"; baseUrl?: string; apiKey?: string }) => {
      if (params.apiKey !== undefined) config = { ...config, hasApiKey: params.apiKey !== "" };
      else config = { ...config, network: params.network!, baseUrl: params.baseUrl || canonical[params.network!] };
      return config;
    },
    "predictfun.status": () => ({ wallets: [{ walletIndex: 1, agentIds: ["a", "b"], address: "0xabc" }, { walletIndex: 2, agentIds: [] }] }),
  });
}

describe("VenuesPanel", () => {
  it("saves network and override together and empties the override, the effective URL coming from the answer", async () => {
    const rt = runtime();
    render(<VenuesPanel client={rt.client} />);
    const override = await screen.findByPlaceholderText(canonical.mainnet);
    fireEvent.change(screen.getByLabelText("Network"), { target: { value: "testnet" } });
    fireEvent.change(override, { target: { value: " https://mine.example " } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(await screen.findByText("Saved")).toBeInTheDocument();
    expect(override).toHaveValue("");
    expect(screen.getByText("https://mine.example", { selector: "span" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.getByText(canonical.testnet, { selector: "span" })).toBeInTheDocument());
    expect(rt.paramsOf("config.setPredictfun")).toEqual([
      { network: "testnet", baseUrl: "https://mine.example" },
      { network: "testnet", baseUrl: "" },
    ]);
  });

  it("sets a trimmed write-only key, offers Clear only for a stored key, and lists the wallets", async () => {
    const rt = runtime();
    render(<VenuesPanel client={rt.client} />);
    const key = await screen.findByLabelText("New API key");
    const setKey = screen.getByRole("button", { name: "Set key" });
    const clear = screen.getByRole("button", { name: "Clear" });
    await waitFor(() => expect(screen.getByText("not set")).toBeInTheDocument());
    expect(clear).toBeDisabled();
    fireEvent.change(key, { target: { value: "   " } });
    expect(setKey).toBeDisabled();
    fireEvent.change(key, { target: { value: " pf-key " } });
    fireEvent.click(setKey);
    expect(await screen.findByText("Key stored. It is never shown again.")).toBeInTheDocument();
    expect(key).toHaveValue("");
    expect(clear).toBeEnabled();
    fireEvent.click(clear);
    expect(await screen.findByText("Key cleared.")).toBeInTheDocument();
    expect(rt.paramsOf("config.setPredictfun")).toEqual([{ apiKey: "pf-key" }, { apiKey: "" }]);
    expect(screen.getByText("wallet 1 · a,b · 0xabc")).toBeInTheDocument();
    expect(screen.getByText("wallet 2 · unassigned · locked")).toBeInTheDocument();
  });

  it("shows the wallets as unavailable when the status fails, and only the unavailable line when loading fails", async () => {
    const rt = runtime();
    rt.script["predictfun.status"] = () => Promise.reject(new Error("venue down"));
    const { unmount } = render(<VenuesPanel client={rt.client} />);
    expect(await screen.findByText("Wallet status is unavailable.")).toBeInTheDocument();
    unmount();
    rt.script["config.getPredictfun"] = () => Promise.reject(new Error("no config"));
    render(<VenuesPanel client={rt.client} />);
    expect(await screen.findByText("Venue settings are unavailable: no config")).toBeInTheDocument();
    await act(async () => undefined);
    expect(screen.queryByRole("button")).not.toBeInTheDocument();
  });
});
