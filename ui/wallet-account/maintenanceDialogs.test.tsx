import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { scriptedClient } from "../agent-config/testing";
import { rememberUnlockPassphrase } from "../runtime-client/activation";
import { setLocale } from "../kit/i18n";
import { CopyPhraseButton, copyStateMs } from "./CopyPhraseButton";
import { ChangePassphraseDialog, DeleteWalletDialog, ExportPhraseDialog, ReplaceWalletDialog } from "./maintenanceDialogs";
import { rememberedPassphrase } from "./testing";

const phrase = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

afterEach(() => {
  rememberUnlockPassphrase(null);
  setLocale("en");
  vi.useRealTimers();
});

function type(label: RegExp | string, value: string) {
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
}

const replaceScript = (failAt?: string) => {
  const step = (method: string) => () => {
    if (method === failAt) throw new Error(`${method} refused`);
    return method === "wallet.beginImport" ? { mnemonic: phrase, challenge: { positions: [] } } : { ok: true };
  };
  return scriptedClient(
    Object.fromEntries(["wallet.beginImport", "wallet.lock", "wallet.delete", "wallet.importDirect", "wallet.unlock"].map((m) => [m, step(m)])),
  );
};

function fillReplace() {
  type("recovery phrase (12 or 24 words)", `  ${phrase}\n`);
  type("unlock passphrase (required to replace)", "longenough");
  type(/to confirm/, " Replace ");
}

describe("replacing the wallet", () => {
  it("validates, locks, deletes and imports in that order, then closes and hands over", async () => {
    const { client, methods, calls } = replaceScript();
    const onClose = vi.fn();
    const onReplaced = vi.fn();
    render(<ReplaceWalletDialog client={client} open onClose={onClose} onReplaced={onReplaced} />);
    fillReplace();
    fireEvent.click(screen.getByRole("button", { name: "Replace wallet" }));
    await waitFor(() => expect(onReplaced).toHaveBeenCalled());
    expect(methods()).toEqual(["wallet.beginImport", "wallet.lock", "wallet.delete", "wallet.importDirect"]);
    expect(calls[0]?.params).toEqual({ mnemonic: phrase });
    expect(calls[3]?.params).toEqual({ mnemonic: phrase, passphrase: "longenough" });
    expect(onClose).toHaveBeenCalled();
    expect(await rememberedPassphrase()).toBe("longenough");
  });

  it.each([
    ["wallet.beginImport", ["wallet.beginImport"], false],
    ["wallet.lock", ["wallet.beginImport", "wallet.lock"], true],
    ["wallet.delete", ["wallet.beginImport", "wallet.lock", "wallet.delete"], true],
    ["wallet.importDirect", ["wallet.beginImport", "wallet.lock", "wallet.delete", "wallet.importDirect"], true],
  ])("stops at a failing %s, keeps every field and asks for a re-read only past the check", async (failAt, reached, reread) => {
    const { client, methods } = replaceScript(failAt);
    const onReplaced = vi.fn();
    const onInterrupted = vi.fn();
    render(<ReplaceWalletDialog client={client} open onClose={vi.fn()} onReplaced={onReplaced} onInterrupted={onInterrupted} />);
    fillReplace();
    fireEvent.click(screen.getByRole("button", { name: "Replace wallet" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(`${failAt} refused`);
    expect(methods()).toEqual(reached);
    expect(onReplaced).not.toHaveBeenCalled();
    expect(onInterrupted).toHaveBeenCalledTimes(reread ? 1 : 0);
    expect(screen.getByLabelText("unlock passphrase (required to replace)")).toHaveValue("longenough");
    expect(screen.getByLabelText("recovery phrase (12 or 24 words)")).toHaveValue(`  ${phrase}\n`);
  });

  it("keeps Replace disabled with a 7-character passphrase", () => {
    const { client } = replaceScript();
    render(<ReplaceWalletDialog client={client} open onClose={vi.fn()} onReplaced={vi.fn()} />);
    fillReplace();
    type("unlock passphrase (required to replace)", "1234567");
    expect(screen.getByRole("button", { name: "Replace wallet" })).toBeDisabled();
  });
});

describe("confirm words", () => {
  it.each([
    [" Delete ", true],
    ["DELETE", true],
    ["delete.", false],
    ["刪除", false],
  ])("%j in zh-TW enables delete: %s", (word, enabled) => {
    setLocale("zh-TW");
    const { client } = scriptedClient({});
    render(<DeleteWalletDialog client={client} open onClose={vi.fn()} onDeleted={vi.fn()} />);
    expect(screen.getByText("delete")).toBeInTheDocument();
    type(/以確認/, word);
    type("解鎖密碼（刪除時必填）", "x");
    expect(screen.getByRole("button", { name: "刪除錢包" })).toHaveProperty("disabled", !enabled);
  });

  it("delete closes and then hands over; a refusal stays in the dialog and clears the passphrase", async () => {
    let refuse = true;
    const { client } = scriptedClient({
      "wallet.delete": () => {
        if (refuse) throw new Error("keystore decrypt failed — wrong passphrase?");
        return { ok: true };
      },
    });
    const onClose = vi.fn();
    const onDeleted = vi.fn();
    render(<DeleteWalletDialog client={client} open onClose={onClose} onDeleted={onDeleted} />);
    type(/to confirm/, "delete");
    type("unlock passphrase (required to delete)", "wrong");
    fireEvent.click(screen.getByRole("button", { name: "Delete wallet" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("keystore decrypt failed — wrong passphrase?");
    expect(screen.getByLabelText("unlock passphrase (required to delete)")).toHaveValue("");
    refuse = false;
    type("unlock passphrase (required to delete)", "right");
    fireEvent.click(screen.getByRole("button", { name: "Delete wallet" }));
    await waitFor(() => expect(onDeleted).toHaveBeenCalled());
    expect(onClose).toHaveBeenCalled();
  });
});

describe("export and passphrase change", () => {
  it("reveals nothing on a wrong passphrase, then the words on the right one", async () => {
    const { client } = scriptedClient({
      "wallet.export": (p: { passphrase: string }) => {
        if (p.passphrase !== "right-one") throw new Error("keystore decrypt failed — wrong passphrase?");
        return { mnemonic: phrase };
      },
    });
    const onExported = vi.fn();
    render(<ExportPhraseDialog client={client} open onClose={vi.fn()} onExported={onExported} />);
    type("unlock passphrase (required to export)", "nope");
    fireEvent.click(screen.getByRole("button", { name: "Reveal phrase" }));
    expect(await screen.findByRole("alert")).toHaveTextContent("wrong passphrase");
    expect(screen.queryByText("12. about")).toBeNull();
    expect(screen.getByLabelText("unlock passphrase (required to export)")).toHaveValue("");
    type("unlock passphrase (required to export)", "right-one");
    fireEvent.click(screen.getByRole("button", { name: "Reveal phrase" }));
    expect(await screen.findByText("12. about")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Copy recovery phrase" })).toBeInTheDocument();
    expect(onExported).toHaveBeenCalledTimes(1);
  });

  it("remembers the new passphrase after a change, and keeps a trailing blank a mismatch", async () => {
    rememberUnlockPassphrase("old-passphrase");
    const { client, calls } = scriptedClient({ "wallet.changePassphrase": () => ({ ok: true }) });
    const onClose = vi.fn();
    render(<ChangePassphraseDialog client={client} open onClose={onClose} />);
    type("current passphrase", "old-passphrase");
    type("new passphrase (min 8 chars)", "new-passphrase");
    type("confirm new passphrase", "new-passphrase ");
    expect(screen.getByText("The two new passphrases do not match.")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Update password" })).toBeDisabled();
    type("confirm new passphrase", "new-passphrase");
    fireEvent.click(screen.getByRole("button", { name: "Update password" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(calls[0]?.params).toEqual({ oldPassphrase: "old-passphrase", newPassphrase: "new-passphrase" });
    expect(await rememberedPassphrase()).toBe("new-passphrase");
  });
});

describe("copying the phrase", () => {
  it("says Copied only after the clipboard took it, and is idle again after 3 s", async () => {
    vi.useFakeTimers();
    const writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    render(<CopyPhraseButton phrase={phrase} />);
    await act(async () => void fireEvent.click(screen.getByRole("button")));
    expect(writeText).toHaveBeenCalledWith(phrase);
    expect(screen.getByRole("button")).toHaveTextContent("Copied");
    await act(async () => void vi.advanceTimersByTime(copyStateMs));
    expect(screen.getByRole("button")).toHaveTextContent("Copy recovery phrase");

    writeText.mockRejectedValueOnce(new Error("denied"));
    await act(async () => void fireEvent.click(screen.getByRole("button")));
    expect(screen.getByRole("button")).toHaveTextContent("Copy recovery phrase");
    expect(screen.getByText("Clipboard unavailable — write the words down manually.")).toBeInTheDocument();
  });
});
