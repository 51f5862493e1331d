// Agent configuration in real Chromium on the browser build's mock runtime. The development page makes a
// wallet and hides agents through ordinary runtime calls before it mounts the App, so new agents can be
// created under the cap; it also shows the Topics screen alone and the configuration form.

import { test, expect, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

const devPage = "/agent-config/dev/index.html";

async function openApp(page: Page, visible: number) {
  await page.goto(`${devPage}?view=app&visible=${visible}`);
  await expect(page.getByRole("button", { name: "Stop all" })).toBeVisible();
}

const sidebar = (page: Page) => page.getByRole("navigation").first();

test("creates agents in the wizard, recommended and custom, and lists them until the cap", async ({ page }) => {
  await openApp(page, 1);
  await page.getByText("＋ New agent").click();
  await expect(page.getByRole("main").getByRole("heading", { name: /^New agent/ })).toBeVisible();
  await expect(page.getByText("Recommended setup")).toBeVisible();
  await expectSoundScreen(page);
  await page.getByRole("button", { name: "Create agent" }).click();
  // The workspace of the new agent opens; the sidebar lists it.
  await expect(page.getByText("Agent 2").first()).toBeVisible();

  await page.getByText("＋ New agent").click();
  await page.getByRole("button", { name: "Custom config ▸" }).click();
  await page.getByRole("textbox", { name: /Agent name/ }).fill("Custom scout");
  await page.getByRole("textbox", { name: "Interval (minutes)" }).fill("25");
  await page.getByRole("button", { name: "Politics", exact: true }).click();
  await expectSoundScreen(page);
  await page.getByRole("button", { name: "Create agent" }).click();
  await expect(sidebar(page).getByText("Custom scout")).toBeVisible();

  await sidebar(page).getByText("Agents", { exact: true }).click();
  for (const label of ["Macro watcher", "Agent 2", "Custom scout"]) await expect(page.getByRole("main").getByText(label, { exact: true })).toBeVisible();
  // Three visible agents: no way to a fourth.
  await expect(page.getByRole("main").getByRole("button", { name: "＋ New agent" })).toHaveCount(0);
  await expect(page.getByRole("heading", { name: "Hidden agents" })).toBeVisible();
});

test("starts a paper agent from Topics and moves on to the dashboard", async ({ page }) => {
  await page.goto(`${devPage}?view=topics&visible=1`);
  await expect(page.getByRole("button", { name: "Politics", exact: true })).toHaveAttribute("aria-pressed", "true");
  await page.getByRole("textbox", { name: /extra Polymarket tags/ }).fill("Fed Rates, Bitcoin");
  await expect(page.getByText(/keywords: Fed Rates, Bitcoin/)).toBeVisible();
  await expectSoundScreen(page);
  await page.getByRole("button", { name: "Start paper trading" }).click();
  await expect(page.getByTestId("route")).toHaveText("run");
});

test("the configuration form saves, and the go-live checklist blocks until its checks pass", async ({ page }) => {
  await page.goto(`${devPage}?agent=agent-paper`);
  await page.getByRole("textbox", { name: /Agent name/ }).fill("Paper renamed");
  await page.getByRole("button", { name: "Save config" }).click();
  await expect(page.getByText(/^Saved — changes take effect/)).toBeVisible();
  await expectSoundScreen(page);

  await page.getByRole("button", { name: "go-live checklist" }).click();
  const dialog = page.getByRole("dialog");
  await expect(dialog.getByText("Checks not passed:")).toBeVisible();
  await dialog.getByPlaceholder("agent-paper").fill(" AGENT-PAPER ");
  await expect(dialog.getByText('Type "agent-paper" exactly to confirm.')).toHaveCount(0);
  await expect(dialog.getByRole("button", { name: "Switch to live" })).toBeDisabled();
  await expectSoundScreen(page);
  await dialog.getByRole("button", { name: "Cancel" }).click();
  await expect(dialog).toHaveCount(0);
});
