// Buying credit and the profile dialog in real Chromium over the seeded mock (signed in, unlocked wallet).
// The mock leaves "Top up $20" unknown until its third status check, five seconds apart.

import { test, expect, openSeeded, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

function buyButton(page: Page, label: string) {
  const row = page.locator('[data-section="add-credit"] li').filter({ has: page.getByText(label, { exact: true }) });
  return row.getByRole("button");
}

async function openAccount(page: Page) {
  await openSeeded(page, "wallet");
  await page.getByTitle("Open Credits — drag to move").click();
  await expect(page.getByRole("heading", { name: "Add credit" })).toBeVisible();
}

test("a purchase whose payment is unknown settles after reconciling and adds its credit", async ({ page }, info) => {
  await page.setViewportSize({ width: 1200, height: 780 });
  await openAccount(page);
  await expect(page.getByText("7,420 Credits", { exact: true })).toBeVisible();
  const section = page.locator('[data-section="add-credit"]');
  await buyButton(page, "Top up $20").click();
  const confirm = page.getByRole("dialog", { name: "Confirm this purchase" });
  await expect(confirm).toContainText("Top up $20 — 20 USDT, which adds 20,000 Credits.");
  await page.screenshot({ path: info.outputPath("1-confirm.png") });
  await confirm.getByRole("button", { name: "Pay 20 USDT" }).click();

  await expect(section.getByText("Payment state unknown (receipt_pending) — do not buy again.")).toBeVisible();
  await expect(section.getByText("Checking the payment every few seconds…")).toBeVisible();
  await section.scrollIntoViewIfNeeded();
  await page.screenshot({ path: info.outputPath("2-unknown.png") });
  await buyButton(page, "Top up $5").click();
  await expect(section.getByText("The last purchase is unresolved — check it before buying again.")).toBeVisible();
  await expect(page.getByRole("dialog")).toHaveCount(0);

  await expect(section.getByText("Paid — 20,000 Credits added.")).toBeVisible({ timeout: 40_000 });
  await expect(section.getByText("Checking the payment every few seconds…")).toHaveCount(0);
  await expect(page.getByText("27,420 Credits", { exact: true })).toBeVisible();
  const history = page.locator('[data-section="purchase-history"]');
  await expect(history.getByRole("listitem").first()).toContainText("Top up $20");
  await expect(history.getByRole("listitem").first()).toContainText("Paid");
  await section.scrollIntoViewIfNeeded();
  await page.screenshot({ path: info.outputPath("3-settled.png") });
  await history.getByRole("button", { name: "See payment details →" }).click();
  await expect(page.getByRole("dialog", { name: "Payment details" })).toContainText("Receipt pi_mock_topup_20_4");
  await expectSoundScreen(page, "the payment details");
  await page.screenshot({ path: info.outputPath("4-details.png") });
});

test("a purchase refused by the gas faucet explains why and leaves Buy free", async ({ page }) => {
  await openAccount(page);
  const section = page.locator('[data-section="add-credit"]');
  await buyButton(page, "Top up $50").click();
  await page.getByRole("button", { name: "Pay 50 USDT" }).click();
  const alert = section.getByRole("alert");
  await expect(alert).toContainText("This purchase did not start, and nothing was paid:");
  await expect(alert).toContainText("the faucet only serves wallets holding at least 5 USDT");
  await expect(section.getByRole("button", { name: "Buy" }).first()).toBeEnabled();
});

test("the profile dialog shows points, their history and the invite codes, and binds one", async ({ page }, info) => {
  await page.setViewportSize({ width: 1200, height: 780 });
  await openSeeded(page, "wallet");
  await page.getByRole("button", { name: "Profile" }).click();
  const profile = page.getByRole("dialog", { name: "Profile" });
  await expect(profile.getByText("1,240")).toBeVisible();
  await expect(profile.getByText("TVR7QX")).toBeVisible();
  const field = profile.getByRole("textbox", { name: "Enter an invite code" });
  await field.fill("pause-2");
  await expect(field).toHaveValue("PAUSE2");
  await profile.getByRole("button", { name: "Bind" }).click();
  await expect(profile.getByText("The invite code was refused (inviter_suspended).")).toBeVisible();
  await page.screenshot({ path: info.outputPath("1-refused.png") });
  await field.fill("zzz999");
  await profile.getByRole("button", { name: "Bind" }).click();
  await expect(profile.getByText("Invite accepted — your inviter is recorded.")).toBeVisible();
  await expect(profile.getByText("The invite reward arrives with your first top-up.")).toHaveCount(0);
  await expectSoundScreen(page, "the profile dialog");
  await page.screenshot({ path: info.outputPath("2-bound.png") });

  await profile.getByRole("button", { name: "View points history" }).click();
  const ledger = page.getByRole("dialog", { name: "Points history" });
  await expect(ledger.getByText("First top-up bonus")).toBeVisible();
  await expect(ledger.getByText("manual_adjustment")).toBeVisible();
  await page.screenshot({ path: info.outputPath("3-history.png") });
  await ledger.getByRole("button", { name: "Close" }).click();
  await expect(ledger).toHaveCount(0);
  await expect(profile).toBeVisible();

  await profile.getByRole("button", { name: /^Credit/ }).click();
  await expect(profile).toHaveCount(0);
  await expect(page.getByRole("heading", { name: "Add credit" })).toBeVisible();
});

for (const look of [
  { width: 1200, height: 780, theme: "dark", locale: "en" },
  { width: 880, height: 620, theme: "light", locale: "zh-TW" },
  { width: 1200, height: 780, theme: "light", locale: "zh-TW" },
  { width: 880, height: 620, theme: "dark", locale: "en" },
] as const) {
  test(`the account panel and its spend detail draw at ${look.width}×${look.height}, ${look.theme}, ${look.locale}`, async ({ page }, info) => {
    await page.addInitScript(({ theme, locale }) => {
      localStorage.setItem("tavrelin-theme", theme);
      localStorage.setItem("tavrelin-locale", locale);
    }, look);
    await page.setViewportSize({ width: look.width, height: look.height });
    await openSeeded(page, "wallet");
    // The dock's title is translated; it is the one titled button that holds a progress bar.
    await page.locator("button[title]").filter({ has: page.getByRole("progressbar") }).click();
    await expect(page.locator('[data-section="purchase-history"]')).toBeVisible();
    await expectSoundScreen(page, `the account panel in ${look.locale}`);
    const name = `${look.width}-${look.theme}-${look.locale}`;
    await page.screenshot({ path: info.outputPath(`${name}-top.png`) });
    await page.locator('[data-section="purchase-history"]').scrollIntoViewIfNeeded();
    await page.screenshot({ path: info.outputPath(`${name}-below.png`) });
    await page.locator('[data-section="add-credit"]').scrollIntoViewIfNeeded();
    await page.screenshot({ path: info.outputPath(`${name}-add-credit.png`) });
    await page.locator('[data-section="credit-usage"]').getByRole("button").click();
    await expect(page.getByRole("dialog")).toBeVisible();
    await expect(page.getByRole("dialog").getByRole("table")).toBeVisible();
    await page.screenshot({ path: info.outputPath(`${name}-spend-detail.png`) });
  });
}
