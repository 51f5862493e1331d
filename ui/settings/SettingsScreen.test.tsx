import { act, fireEvent, render, screen } from "@testing-library/react";
import { SettingsScreen } from "./SettingsScreen";
import { scriptedClient } from "./testing/scriptedClient";

const noop = () => undefined;
const application = { keepAwake: false, setKeepAwake: noop, keepAwakeError: null, agentActive: false };
const hostedPanels = { account: <p>account panel</p>, wallet: <p>wallet panel</p> };

function runtime(state: { hasWallet: boolean; credIds: string[]; agents: { agentId: string; hidden?: boolean }[] }) {
  return scriptedClient({
    "wallet.status": () => ({ hasWallet: state.hasWallet, unlocked: true, backedUp: true }),
    "auth.list": () => state.credIds.map((credId) => ({ credId })),
    "config.getAgents": () => state.agents,
    "auth.providers": () => [],
    "agent.usage": () => [],
    "account.status": () => ({ signedIn: false }),
  });
}

afterEach(() => {
  vi.useRealTimers();
});

const listed = () => screen.getAllByRole("button").filter((b) => b.closest("nav"));

describe("SettingsScreen", () => {
  it.each([
    ["account", ["Account"]],
    ["venues", []],
    ["sources", []],
    ["nope", []],
    ["logs", ["Logs"]],
  ])("panel %s highlights %j", async (panel, highlighted) => {
    const rt = runtime({ hasWallet: false, credIds: [], agents: [] });
    rt.script["config.getSources"] = () => new Promise(noop);
    rt.script["sources.usage"] = () => null;
    rt.script["config.getPredictfun"] = () => new Promise(noop);
    rt.script["predictfun.status"] = () => null;
    render(<SettingsScreen client={rt.client} hostedPanels={hostedPanels} panel={panel} navigate={noop} application={application} onInstallRefConsumed={noop} />);
    await act(async () => undefined);
    expect(listed().filter((b) => b.getAttribute("aria-current") === "page").map((b) => b.textContent)).toEqual(highlighted);
    expect(listed().map((b) => b.textContent)).toEqual(
      ["Account", "Wallet", "Skills", "Application", ...(panel === "logs" ? ["Logs"] : [])],
    );
  });

  it("shows the wallet banner until a credential exists, and the model panel's entry once a non-maker one does", async () => {
    vi.useFakeTimers();
    const state = { hasWallet: true, credIds: [] as string[], agents: [] };
    const rt = runtime(state);
    const navigate = vi.fn();
    render(<SettingsScreen client={rt.client} hostedPanels={hostedPanels} panel="wallet" navigate={navigate} application={application} onInstallRefConsumed={noop} />);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    fireEvent.click(screen.getByRole("button", { name: "Sign in" }));
    expect(navigate).toHaveBeenCalledWith("settings:account");

    state.credIds = ["halvorn:api_key"];
    await act(async () => vi.advanceTimersByTimeAsync(5_000));
    expect(screen.queryByText("Your wallet is ready.")).not.toBeInTheDocument();
    expect(listed()).toHaveLength(4);
    state.credIds = ["halvorn:api_key", "openai:oauth"];
    await act(async () => vi.advanceTimersByTimeAsync(5_000));
    expect(listed().map((b) => b.textContent)).toEqual(["Account", "Wallet", "Model providers", "Skills", "Application"]);
  });

  it("shows the model banner while only hidden agents exist", async () => {
    vi.useFakeTimers();
    const state = { hasWallet: true, credIds: ["openai:oauth"], agents: [{ agentId: "h", hidden: true }] as { agentId: string; hidden?: boolean }[] };
    const rt = runtime(state);
    render(<SettingsScreen client={rt.client} hostedPanels={hostedPanels} panel="llm" navigate={noop} application={application} onInstallRefConsumed={noop} />);
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(screen.getByText("A model is connected.")).toBeInTheDocument();
    state.agents = [{ agentId: "a" }];
    await act(async () => vi.advanceTimersByTimeAsync(5_000));
    expect(screen.queryByText("A model is connected.")).not.toBeInTheDocument();
  });
});
