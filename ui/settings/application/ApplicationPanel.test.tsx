import { act, fireEvent, render, screen } from "@testing-library/react";
import { scriptedClient } from "../testing/scriptedClient";
import { ApplicationPanel } from "./ApplicationPanel";

const noop = () => undefined;

function panel(navigate = vi.fn(), keepAwake = false, agentActive = false) {
  const rt = scriptedClient({
    "config.get": () => ({ deployment: "paper" }),
    "wallet.backupStatus": () => ({ ownRecords: [] }),
    "maintenance.cacheStatus": () => ({ clearPending: false }),
  });
  render(
    <ApplicationPanel client={rt.client} navigate={navigate} keepAwake={keepAwake} setKeepAwake={noop} keepAwakeError={null} agentActive={agentActive} />,
  );
  return rt;
}

afterEach(() => vi.useRealTimers());

describe("ApplicationPanel", () => {
  it("shows its sections in order, and in a browser the version, updates and runtime controls are inactive", async () => {
    panel();
    expect(await screen.findByText("paper")).toBeInTheDocument();
    expect(screen.getAllByRole("heading", { level: 2 }).map((h) => h.textContent?.replace(/\?$/, ""))).toEqual([
      "Version and updates",
      "Language",
      "Appearance",
      "Data controls",
      "Power",
      "Runtime start-up options",
      "Restart the runtime",
      "Cached data",
      "Regional availability",
      "Backup and restore",
      "Factory reset",
    ]);
    expect(screen.getByRole("button", { name: "—" })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Check for updates" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Restart runtime" })).toBeDisabled();
    expect(screen.getByRole("switch", { name: "Record judgment details" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Back up…" })).toBeDisabled();
  });

  it("seven quick taps on the version open the logs panel", async () => {
    const navigate = vi.fn();
    panel(navigate);
    const version = await screen.findByRole("button", { name: "—" });
    vi.useFakeTimers();
    for (let i = 0; i < 7; i++) {
      fireEvent.click(version);
      act(() => void vi.advanceTimersByTime(1400));
    }
    expect(navigate).toHaveBeenCalledWith("settings:logs");
  });

  it.each([
    [false, false, null],
    [true, true, "holding: an agent is running"],
    [true, false, "idle: no agent is running"],
  ])("keep-awake %s with agent %s shows hint %s", async (keepAwake, agentActive, hint) => {
    panel(vi.fn(), keepAwake, agentActive);
    await screen.findByText("paper");
    const shown = screen.queryAllByText(/^(holding|idle): /).map((e) => e.textContent);
    expect(shown).toEqual(hint === null ? [] : [hint]);
  });

  it("two steps queue a cache clear", async () => {
    const rt = panel();
    rt.script["maintenance.clearCache"] = () => ({ clearPending: true });
    fireEvent.click(await screen.findByRole("button", { name: "Clear cached data" }));
    expect(rt.paramsOf("maintenance.clearCache")).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Yes, clear at next start" }));
    expect(await screen.findByRole("button", { name: "Clear queued" })).toBeDisabled();
    expect(screen.getByText("Cached data will be cleared when the runtime next starts.")).toBeInTheDocument();
  });
});
