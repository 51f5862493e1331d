// The first run over the mock with no wallet: a created and an imported wallet, each to the main layout.

import { expect, openSeeded, test, type Page } from "./fixtures";

async function shot(page: Page, name: string) {
  await page.screenshot({ path: test.info().outputPath(`${name}.png`) });
}

async function finishAfterWallet(page: Page) {
  await expect(page.getByRole("img", { name: "Step 2 of 3" })).toBeVisible();
  for (const id of ["improveHarness", "modelResearch", "publicLeaderboard"]) await expect(page.locator(`#consent-${id}`)).toBeChecked();
  await shot(page, "2-redeem");
  await page.getByRole("button", { name: "CONTINUE" }).click();
  await expect(page.getByRole("img", { name: "Step 3 of 3" })).toBeVisible();
}

test("a new wallet, the sign-in and the first agent lead to the main layout", async ({ page }) => {
  await openSeeded(page, "fresh");
  await shot(page, "1-create");
  await page.getByLabel("passphrase (min 8 chars)").fill("short");
  await page.getByLabel("confirm passphrase").fill("short");
  await page.getByRole("button", { name: "NEXT" }).click();
  await expect(page.getByRole("alert")).toHaveText("passphrase must be at least 8 characters");
  await page.getByLabel("passphrase (min 8 chars)").fill("correct horse");
  await page.getByLabel("confirm passphrase").fill("correct horse");
  await page.getByRole("button", { name: "NEXT" }).click();
  await finishAfterWallet(page);
  await expect(page.getByText("paper — Simulated funds")).toBeVisible();
  await shot(page, "3-agent");
  await page.getByRole("button", { name: "CREATE AGENT" }).click();
  await expect(page.getByRole("navigation")).toBeVisible();
  await shot(page, "4-main");
});

test("an imported phrase leads to the main layout", async ({ page }) => {
  await openSeeded(page, "fresh");
  await page.getByRole("button", { name: "I already have a wallet ▸" }).click();
  await page.getByLabel("recovery phrase (12 or 24 words)").fill("  abandon abandon abandon abandon abandon abandon\n abandon  abandon abandon abandon abandon about ");
  await page.getByLabel("passphrase (min 8 chars)").fill("correct horse");
  await page.getByLabel("confirm passphrase").fill("correct horse");
  await shot(page, "1-import");
  await page.getByRole("button", { name: "IMPORT WALLET" }).click();
  await finishAfterWallet(page);
  await shot(page, "3-agent");
  await page.getByRole("button", { name: /CREATE AGENT|ENTER CONSOLE|RESTORE/ }).click();
  await expect(page.getByRole("navigation")).toBeVisible();
});
