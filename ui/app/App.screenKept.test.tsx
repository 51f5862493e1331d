import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { expect, it, vi } from "vitest";
import { App } from "./App";

// The dashboard counts its renders; it stands in for the screen the frame must leave alone.
const dashboardRenders = vi.hoisted(() => ({ count: 0 }));
vi.mock("../agent-ops/DashboardScreen", () => ({
  DashboardScreen: () => {
    dashboardRenders.count += 1;
    return <p data-dashboard-stand-in />;
  },
}));

it("a change of the frame alone, such as the unlock, does not render the shown screen again", async () => {
  const user = userEvent.setup();
  let unlocked = false;
  // After the unlock the poll never answers: only the unlock itself changes the frame.
  const hang = new Promise<never>(() => undefined);
  const answers: Record<string, () => unknown> = {
    "wallet.status": () => (unlocked ? hang : { hasWallet: true, unlocked: false, backedUp: true }),
    "config.getAgents": () => (unlocked ? hang : []),
    "approval.pending": () => (unlocked ? hang : []),
    "account.status": () => (unlocked ? hang : { signedIn: false, hasApiKey: false }),
    "autonomy.status": () => hang,
    "wallet.unlock": () => {
      unlocked = true;
      return { unlocked: true };
    },
  };
  const transport = async (method: string) => (answers[method] ?? (() => null))();
  render(<App transport={transport} />);
  const dialog = await screen.findByRole("dialog", { name: "Unlock wallet" });
  await waitFor(() => expect(document.querySelector("[data-dashboard-stand-in]")).not.toBeNull());
  const before = dashboardRenders.count;
  await user.type(within(dialog).getByLabelText(/unlock passphrase/i), "good passphrase{Enter}");
  await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
  expect(dashboardRenders.count).toBe(before);
});
