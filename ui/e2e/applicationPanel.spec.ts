// The application panel in real Chromium over the browser build's mock runtime: what a browser can do
// (version placeholder, the hidden way to the logs, consents and the two legal documents).

import { test, expect, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

async function open(page: Page) {
  await page.goto("about:blank");
  const response = await page.goto("/settings/dev/index.html#settings:application");
  expect(response?.ok(), "the settings development page is built into dist/").toBe(true);
  await expect(page.getByRole("heading", { name: "Version and updates" })).toBeVisible();
}

test("in a browser the version is a placeholder, updates cannot be checked, and seven taps open the logs", async ({ page }) => {
  await open(page);
  await expect(page.getByRole("button", { name: "Check for updates" })).toBeDisabled();
  await expect(page.getByText("this browser build cannot check for them")).toBeVisible();
  const version = page.getByRole("button", { name: "—", exact: true });
  for (let i = 0; i < 7; i++) await version.click();
  await expect(page.getByText("this browser build has none")).toBeVisible();
  await expectSoundScreen(page, "the logs panel");
});

test("a consent switch records the decision, and both documents read in English and Traditional Chinese", async ({ page }) => {
  await open(page);
  await expect(page.getByText("You have not made these choices yet.")).toBeVisible();
  await page.getByRole("switch", { name: "Contribute to model research" }).check();
  await expect(page.getByText(/Your choices were recorded on/)).toBeVisible();
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("tavrelin-consents") ?? "null"));
  expect(stored.records.modelResearch.granted).toBe(true);

  for (const [title, section] of [
    ["Tavrelin product improvement programme", "What is never uploaded"],
    ["Tavrelin public leaderboard consent", "Leaving the leaderboard"],
  ] as const) {
    await page.getByRole("button", { name: title }).click();
    const dialog = page.getByRole("dialog");
    await expect(dialog.getByText("Version 2026-08-22")).toBeVisible();
    await expect(dialog.getByRole("heading", { name: section })).toBeVisible();
    await dialog.getByRole("button", { name: "Close" }).click();
    await expect(dialog).toHaveCount(0);
  }

  await page.getByLabel("Language", { exact: true }).selectOption("zh-TW");
  for (const [title, version] of [
    ["Tavrelin 產品改進計畫", "版本 2026-08-22"],
    ["Tavrelin 公開排行榜同意書", "版本 2026-08-22"],
  ] as const) {
    await page.getByRole("button", { name: title }).click();
    await expect(page.getByRole("dialog").getByText(version)).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(page.getByRole("dialog")).toHaveCount(0);
  }
  await expectSoundScreen(page, "the application panel in zh-TW");
});
