import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { scriptedClient } from "../../agent-config/testing";
import { Onboarding } from "./Onboarding";

function openRestoreMode(ownRecords: unknown[]) {
  const scripted = scriptedClient({ "wallet.backupStatus": () => ({ ownRecords }) });
  render(<Onboarding client={scripted.client} onDone={() => undefined} />);
  fireEvent.click(screen.getByRole("button", { name: "I already have a wallet ▸" }));
  fireEvent.click(screen.getByRole("button", { name: "Restore from a backup instead…" }));
  return scripted;
}

describe("restore mode", () => {
  it("records of this install block the restore", async () => {
    openRestoreMode([{ kind: "agents" }]);
    expect(await screen.findByText(/already holds records of its own.*agents/)).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Restore and restart" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Choose backup file…" })).toBeNull();
  });

  it("without the desktop host the file choice says so; the restore stays disabled", async () => {
    openRestoreMode([]);
    fireEvent.click(await screen.findByRole("button", { name: "Choose backup file…" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("Restoring a backup needs the desktop app.");
    expect(screen.getByRole("button", { name: "Restore and restart" })).toBeDisabled();
  });
});
