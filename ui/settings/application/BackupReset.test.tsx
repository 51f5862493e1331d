import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { installFakeHostBridge, type FakeHostBridge } from "../../runtime-client/testing/fakeHostBridge";
import { deferred, scriptedClient } from "../testing/scriptedClient";
import { BackupSection, exportReady } from "./BackupSection";
import { ResetSection } from "./ResetSection";

let host: FakeHostBridge;
beforeEach(() => {
  host = installFakeHostBridge();
});
afterEach(() => host.remove());

const restartRefused = () => {
  throw "spawn failed";
};

// The dialog's error, one entry per line the user sees.
const alertLines = () => [...screen.getByRole("alert").children].map((line) => line.textContent);

describe("exportReady", () => {
  it.each([
    ["12345678", "12345678", "/b", true],
    ["1234567", "1234567", "/b", false],
    ["12345678", "12345679", "/b", false],
    ["12345678", "12345678", null, false],
  ])("%s / %s / %s", (a, b, folder, ready) => {
    expect(exportReady(a, b, folder)).toBe(ready);
  });
});

describe("BackupSection", () => {
  it("offers restore on an answer whose own records are empty or missing, not before an answer", () => {
    const rt = scriptedClient({});
    const { rerender } = render(<BackupSection client={rt.client} supported status={null} onDidRestore={() => undefined} />);
    expect(screen.queryByRole("button", { name: "Restore from backup…" })).toBeNull();
    rerender(<BackupSection client={rt.client} supported status={{}} onDidRestore={() => undefined} />);
    expect(screen.getByRole("button", { name: "Restore from backup…" })).toBeEnabled();
    expect(screen.queryByText(/already holds records of its own/)).toBeNull();
    rerender(<BackupSection client={rt.client} supported status={{ ownRecords: [{ kind: "agents", count: 1 }] }} onDidRestore={() => undefined} />);
    expect(screen.queryByRole("button", { name: "Restore from backup…" })).toBeNull();
    expect(screen.getByText("1 agent")).toBeInTheDocument();
    rerender(<BackupSection client={rt.client} supported status={{ ownRecords: [] }} onDidRestore={() => undefined} />);
    expect(screen.getByRole("button", { name: "Restore from backup…" })).toBeEnabled();
  });

  it("drops a late inspection of an archive no longer chosen and clears the passphrase", async () => {
    const inspections: Record<string, ReturnType<typeof deferred>> = { "/old.tvbackup": deferred(), "/new.tvbackup": deferred() };
    const rt = scriptedClient({ "wallet.backupInspect": ({ path }) => inspections[path]!.promise });
    const picks = ["/old.tvbackup", "/new.tvbackup"];
    host.answer("plugin:dialog|open", () => picks.shift() ?? null);
    render(<BackupSection client={rt.client} supported status={{ ownRecords: [] }} onDidRestore={() => undefined} />);
    fireEvent.click(screen.getByRole("button", { name: "Restore from backup…" }));
    fireEvent.click(await screen.findByRole("button", { name: "Choose backup file…" }));
    await screen.findByText("/old.tvbackup");
    fireEvent.click(screen.getByRole("button", { name: "Choose backup file…" }));
    await screen.findByText("/new.tvbackup");
    inspections["/old.tvbackup"]!.resolve({ createdAt: "2026-01-01T00:00:00Z", walletId: "old-wallet", includesKeystore: false });
    await new Promise((r) => setTimeout(r, 20));
    expect(screen.queryByText("Wallet old-wallet")).toBeNull();
    inspections["/new.tvbackup"]!.resolve({ createdAt: "2026-01-01T00:00:00Z", includesKeystore: false });
    expect(await screen.findByText("Wallet —")).toBeInTheDocument();
    expect(host.calls.find((c) => c.command === "plugin:dialog|open")?.args).toEqual({
      options: { multiple: false, title: "Choose backup file…", filters: [{ name: "tavrelin backup", extensions: ["tvbackup"] }] },
    });
  });

  it("asks for the status again once an archive is written, so the reset knows of that backup", async () => {
    const rt = scriptedClient({ "wallet.backupExport": () => ({ path: "/b/x.tvbackup" }) });
    host.answer("plugin:dialog|open", () => "/b");
    const onDidExport = vi.fn();
    render(<BackupSection client={rt.client} supported status={{ ownRecords: [] }} onDidRestore={() => undefined} onDidExport={onDidExport} />);
    fireEvent.click(screen.getByRole("button", { name: "Back up…" }));
    fireEvent.click(await screen.findByRole("button", { name: "Choose folder…" }));
    await screen.findByText("/b");
    for (const field of screen.getAllByLabelText(/passphrase/i)) fireEvent.change(field, { target: { value: "12345678" } });
    fireEvent.click(screen.getByRole("button", { name: "Back up" }));
    expect(await screen.findByText("/b/x.tvbackup")).toBeInTheDocument();
    expect(onDidExport).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["cancel ok", () => ({}), "nothing was restored"],
    ["cancel failing", () => Promise.reject(new Error("no")), "it will run the next time"],
  ])("a refused restart takes the restore back (%s)", async (_, cancel, text) => {
    const rt = scriptedClient({
      "wallet.backupInspect": () => ({ createdAt: "2026-01-01T00:00:00Z", walletId: "w", includesKeystore: true }),
      "wallet.backupRestore": () => ({ queued: true }),
      "wallet.cancelBackupRestore": cancel,
    });
    host.answer("plugin:dialog|open", () => "/a.tvbackup");
    host.answer("sidecar_restart", restartRefused);
    const onDidRestore = vi.fn();
    render(<BackupSection client={rt.client} supported status={{ ownRecords: [] }} onDidRestore={onDidRestore} />);
    fireEvent.click(screen.getByRole("button", { name: "Restore from backup…" }));
    fireEvent.click(await screen.findByRole("button", { name: "Choose backup file…" }));
    fireEvent.change(await screen.findByLabelText("Archive passphrase"), { target: { value: "pw" } });
    fireEvent.click(screen.getByRole("button", { name: "Restore and restart" }));
    await screen.findByText(new RegExp(text));
    expect(alertLines()).toEqual([expect.stringMatching(new RegExp(text)), "Why the runtime did not restart: spawn failed"]);
    expect(rt.paramsOf("wallet.cancelBackupRestore")).toHaveLength(1);
    expect(rt.paramsOf("wallet.backupRestore")[0]).toEqual({ path: "/a.tvbackup", passphrase: "pw", confirm: "restore-backup" });
    expect(onDidRestore).not.toHaveBeenCalled();
  });

  it("shows the report until dismissed, and again when the next poll still sends it", async () => {
    const rt = scriptedClient({ "wallet.ackRestoreReport": () => ({}) });
    const status = { ownRecords: [{ kind: "agents", count: 1 }], report: { entries: 4, keystoreKept: true } };
    // jsdom draws nothing and has no scrollIntoView of its own.
    const scrolled = vi.fn(function (this: HTMLElement) {});
    HTMLElement.prototype.scrollIntoView = scrolled;
    const { rerender } = render(<BackupSection client={rt.client} supported status={status} onDidRestore={() => undefined} />);
    expect(scrolled.mock.contexts[0]).toHaveTextContent("Restored 4 entries from the backup.");
    delete (HTMLElement.prototype as Partial<HTMLElement>).scrollIntoView;
    // The restored records make the "holds records" note appear too: the report reads first.
    const heading = screen.getByText("Restored 4 entries from the backup.");
    const note = screen.getByText(/already holds records of its own/);
    expect(heading.compareDocumentPosition(note) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByText("Restored 4 entries from the backup.")).toBeNull();
    await waitFor(() => expect(rt.paramsOf("wallet.ackRestoreReport")).toHaveLength(1));
    rerender(<BackupSection client={rt.client} supported status={{ ...status }} onDidRestore={() => undefined} />);
    expect(screen.getByText("Restored 4 entries from the backup.")).toBeInTheDocument();
  });

  it.each([
    ["a backup without the keystore onto an install without a wallet", false, false, true],
    ["a backup that brought its keystore", false, true, false],
    ["an install whose own keystore was kept", true, false, false],
  ])("after %s, says whether the wallet is missing and offers the phrase import", async (_case, keystoreKept, hasWallet, missing) => {
    const rt = scriptedClient({ "wallet.status": () => ({ hasWallet, unlocked: false }) });
    const navigate = vi.fn();
    const status = { ownRecords: [{ kind: "agents", count: 1 }], report: { entries: 4, keystoreKept } };
    render(<BackupSection client={rt.client} supported status={status} onDidRestore={() => undefined} navigate={navigate} />);
    const note = "This backup held no wallet keystore, so no wallet was brought back. Import its recovery phrase to use the wallet again.";
    if (missing) {
      expect(await screen.findByText(note)).toBeInTheDocument();
      fireEvent.click(screen.getByRole("button", { name: "Import recovery phrase" }));
      expect(navigate).toHaveBeenCalledWith("settings:wallet");
    } else {
      await new Promise((resolve) => setTimeout(resolve, 0));
      expect(screen.queryByText(note)).toBeNull();
      expect(screen.queryByRole("button", { name: "Import recovery phrase" })).toBeNull();
      expect(rt.paramsOf("wallet.status")).toHaveLength(keystoreKept ? 0 : 1);
    }
  });
});

describe("ResetSection", () => {
  const open = () => fireEvent.click(screen.getByRole("button", { name: "Erase everything…" }));
  const type = (text: string) => fireEvent.change(screen.getByLabelText("Type RESET to confirm"), { target: { value: text } });

  it("needs the exact word, asks twice without a known backup, and starts over when reopened", async () => {
    const rt = scriptedClient({ "wallet.factoryReset": () => ({}) });
    host.answer("sidecar_restart", () => null);
    const onDidReset = vi.fn();
    render(<ResetSection client={rt.client} statusKnown={false} onDidReset={onDidReset} />);
    open();
    expect(screen.queryByText("No backup of this install is known.")).toBeNull();
    for (const wrong of ["reset", "RESET "]) {
      type(wrong);
      expect(screen.getByRole("button", { name: "Erase and restart" })).toBeDisabled();
    }
    type("RESET");
    fireEvent.click(screen.getByRole("button", { name: "Erase and restart" }));
    expect(await screen.findByRole("button", { name: "Erase without a backup" })).toBeEnabled();
    expect(rt.calls).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    open();
    expect(screen.getByLabelText("Type RESET to confirm")).toHaveValue("");
    type("RESET");
    fireEvent.click(screen.getByRole("button", { name: "Erase and restart" }));
    fireEvent.click(await screen.findByRole("button", { name: "Erase without a backup" }));
    await waitFor(() => expect(onDidReset).toHaveBeenCalledTimes(1));
    expect(rt.paramsOf("wallet.factoryReset")).toEqual([{ confirm: "factory-reset" }]);
  });

  it.each([
    ["cancel ok", () => ({}), "nothing was erased"],
    ["cancel failing", () => Promise.reject(new Error("no")), "it will run the next time"],
  ])("a known backup resets in one press; a refused restart cancels (%s)", async (_, cancel, text) => {
    const rt = scriptedClient({ "wallet.factoryReset": () => ({}), "wallet.cancelFactoryReset": cancel });
    host.answer("sidecar_restart", restartRefused);
    const onDidReset = vi.fn();
    render(<ResetSection client={rt.client} statusKnown lastBackup={{ at: "2026-03-01T10:00:00Z", path: "/b/x.tvbackup" }} onDidReset={onDidReset} />);
    open();
    type("RESET");
    fireEvent.click(screen.getByRole("button", { name: "Erase and restart" }));
    await screen.findByText(new RegExp(text));
    expect(alertLines()).toEqual([expect.stringMatching(new RegExp(text)), "Why the runtime did not restart: spawn failed"]);
    expect(rt.paramsOf("wallet.cancelFactoryReset")).toHaveLength(1);
    expect(onDidReset).not.toHaveBeenCalled();
  });
});
