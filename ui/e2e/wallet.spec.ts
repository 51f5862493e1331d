// The wallet screen and its dialogs in real Chromium over the browser build's mock runtime, on the
// wallet's development page (built into dist/ with the other development pages).

import { seedPassphrase } from "../runtime-client/mock/seeds";
import { mockRecoveryPhrase } from "../runtime-client/mock/walletFixtures";
import { test, expect, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

async function open(page: Page, seed: "fresh" | "wallet" | "busy") {
  const response = await page.goto(`/wallet-account/dev/index.html?seed=${seed}`);
  expect(response?.ok(), "the wallet development page is built into dist/").toBe(true);
}

const phrase = mockRecoveryPhrase;

test("creates a wallet through the quiz, then shows the payer, its QR code and the unbacked card", async ({ page }) => {
  await open(page, "fresh");
  await page.getByRole("button", { name: "Create wallet" }).click();
  const words = phrase.split(" ");
  for (const pos of [2, 5, 9]) await page.getByLabel(`word #${pos}`).fill(words[pos - 1]!);
  await page.getByLabel("unlock passphrase (min 8 chars)").fill("long-passphrase");
  await page.getByRole("button", { name: "Confirm backup & encrypt" }).click();
  await expect(page.getByText("Back up your recovery phrase")).toBeVisible();
  await expect(page.getByRole("img", { name: /^QR code for 0x/ })).toBeVisible();
  await expect(page.getByText(/USDT/).first()).toBeVisible();
  await expectSoundScreen(page, "the unlocked wallet");
});

test("imports a wallet and hands over to the agents", async ({ page }) => {
  await open(page, "fresh");
  await page.getByRole("button", { name: "Import wallet" }).click();
  await page.getByLabel("recovery phrase (12 or 24 words)").fill(`  ${phrase}  `);
  await page.getByLabel("unlock passphrase (min 8 chars)").fill("long-passphrase");
  await page.getByRole("button", { name: "Import & encrypt" }).click();
  await expect(page.getByTestId("route")).toHaveText(/^agent/);
  await expect(page.getByText("Wallet status")).toBeVisible();
});

test("locks, then unlocks on the screen and in the dialog", async ({ page }) => {
  await open(page, "wallet");
  await expect(page.getByText("Recovery phrase", { exact: true })).toBeVisible();
  await page.getByTestId("dev-lock").click();
  await expect(page.getByText("locked", { exact: true })).toBeVisible();
  await page.getByLabel("unlock passphrase").fill(seedPassphrase);
  await page.getByRole("button", { name: "Unlock", exact: true }).click();
  await expect(page.getByText("Wallet actions")).toBeVisible();

  await page.getByTestId("dev-lock").click();
  await page.getByTestId("dev-unlock-dialog").click();
  const dialog = page.getByRole("dialog", { name: "Unlock wallet" });
  await dialog.getByLabel("unlock passphrase").fill("wrong-passphrase");
  await dialog.getByRole("button", { name: "Unlock" }).click();
  await expect(dialog.getByRole("alert")).toBeVisible();
  await dialog.getByLabel("unlock passphrase").fill(seedPassphrase);
  await dialog.getByRole("button", { name: "Unlock" }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByText("Wallet actions")).toBeVisible();
});

test("exports with a wrong then the right passphrase", async ({ page }) => {
  await open(page, "busy");
  await page.getByRole("button", { name: "Show my recovery phrase" }).click();
  const dialog = page.getByRole("dialog", { name: "Export recovery phrase" });
  await dialog.getByLabel("unlock passphrase (required to export)").fill("wrong-passphrase");
  await dialog.getByRole("button", { name: "Reveal phrase" }).click();
  await expect(dialog.getByRole("alert")).toBeVisible();
  await expect(dialog.getByLabel("unlock passphrase (required to export)")).toHaveValue("");
  await dialog.getByLabel("unlock passphrase (required to export)").fill(seedPassphrase);
  await dialog.getByRole("button", { name: "Reveal phrase" }).click();
  await expect(dialog.getByText(`12. ${phrase.split(" ")[11]}`)).toBeVisible();
  await dialog.getByRole("button", { name: "Close" }).click();
  await expect(page.getByRole("button", { name: "View recovery phrase" })).toBeVisible();
});

test("sends and swaps, and each lands in its history", async ({ page }) => {
  await open(page, "wallet");
  await page.getByRole("button", { name: "Send funds out" }).click();
  const send = page.getByRole("dialog", { name: "Send funds out" });
  await expect(send.getByText(/^Balance/)).toBeVisible();
  await send.getByLabel("to address").fill(`0x${"42".repeat(20)}`);
  await send.getByLabel("amount").fill("0.1");
  await expect(send.getByText("Review this transfer")).toBeVisible();
  await send.getByLabel("passphrase", { exact: true }).fill(seedPassphrase);
  await send.getByRole("button", { name: "Confirm send" }).click();
  await expect(send.getByText(/^Sent/)).toBeVisible();
  await send.getByRole("button", { name: "Close" }).click();
  await expect(page.getByText(`0x${"42".repeat(20)}`, { exact: false }).first()).toBeVisible();

  await page.getByRole("button", { name: "Swap", exact: true }).click();
  const swap = page.getByRole("dialog", { name: /^Swap/ });
  await swap.getByLabel(/to spend$/).fill("0.01");
  await expect(swap.getByText(/Review this swap/)).toBeVisible();
  await swap.getByLabel("passphrase", { exact: true }).fill(seedPassphrase);
  await swap.getByRole("button", { name: "Confirm swap" }).click();
  await expect(swap.getByText(/the swap settled/)).toBeVisible();
  await swap.getByRole("button", { name: "Close" }).click();
  await expect(page.getByText("Swap history")).toBeVisible();
});
