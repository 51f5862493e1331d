import { act, render, screen } from "@testing-library/react";
import type { WalletScreenProps } from "../wallet-account/WalletScreen";
import { SettingsRoute } from "./SettingsRoute";

const walletProps: WalletScreenProps[] = [];
vi.mock("../wallet-account/WalletScreen", async (original) => ({
  ...(await original<typeof import("../wallet-account/WalletScreen")>()),
  WalletScreen: (props: WalletScreenProps) => {
    walletProps.push(props);
    return <p>wallet panel</p>;
  },
}));
import { scriptedClient } from "../settings/testing/scriptedClient";

const noop = () => undefined;
const application = { keepAwake: false, setKeepAwake: noop, keepAwakeError: null, agentActive: false };

function runtime() {
  return scriptedClient({
    "wallet.status": () => ({ hasWallet: true, unlocked: true, backedUp: true }),
    "auth.list": () => [{ credId: "openai:oauth" }],
    "config.getAgents": () => [],
    "auth.providers": () => [],
    "agent.usage": () => [],
    "account.status": () => ({ signedIn: false }),
  });
}

describe("SettingsRoute", () => {
  it("hands the wallet panel the deletion callback only when it has one, and resumes agents after an import", async () => {
    const rt = runtime();
    const navigate = vi.fn();
    const onWalletDeleted = vi.fn();
    const { unmount } = render(<SettingsRoute client={rt.client} panel="wallet" navigate={navigate} application={application} onInstallRefConsumed={noop} />);
    await act(async () => undefined);
    expect(screen.getByText("wallet panel")).toBeInTheDocument();
    expect(walletProps.at(-1)).not.toHaveProperty("onWalletDeleted");
    walletProps.at(-1)!.onWalletImported!(true);
    walletProps.at(-1)!.onWalletImported!(false);
    expect(navigate.mock.calls).toEqual([["agents"], ["agent-new"]]);
    unmount();
    render(<SettingsRoute client={rt.client} panel="wallet" navigate={navigate} application={application} onInstallRefConsumed={noop} onWalletDeleted={onWalletDeleted} />);
    await act(async () => undefined);
    expect(walletProps.at(-1)?.onWalletDeleted).toBe(onWalletDeleted);
  });

  it("mounts the wallet screen only on its own panel", async () => {
    walletProps.length = 0;
    render(<SettingsRoute client={runtime().client} panel="skills" navigate={noop} application={application} onInstallRefConsumed={noop} />);
    await act(async () => undefined);
    expect(walletProps).toHaveLength(0);
  });
});
