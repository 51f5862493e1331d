// The settings screen and its panels in real Chromium over the browser build's mock runtime, on the
// settings' development page (built into dist/ with the other development pages).

import { test, expect, expectNoRawKeysInEveryLocale, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

async function open(page: Page, panel: string) {
  // A fresh load each time: a change of the hash alone would keep the page (and its mock) as it was.
  await page.goto("about:blank");
  const response = await page.goto(`/settings/dev/index.html#settings:${panel}`);
  expect(response?.ok(), "the settings development page is built into dist/").toBe(true);
}

const card = (page: Page, text: string) => page.locator("div.rounded-\\[12px\\]").filter({ hasText: text });

test("every panel shows its body under the list, with no raw catalogue keys", async ({ page }) => {
  const bodies: [string, RegExp | string][] = [
    ["account", "Tavrelin account"],
    ["wallet", /Self-custodial keystore|Wallet status/],
    ["llm", "Connected accounts"],
    ["venues", "predict.fun"],
    ["sources", "web-search"],
    ["skills", "Weather edge"],
    ["application", "Version and updates"],
    ["logs", "this browser build has none"],
  ];
  for (const [panel, text] of bodies) {
    await open(page, panel);
    await expect(page.getByText(text).first(), `the ${panel} panel`).toBeVisible();
    await expectSoundScreen(page, `the ${panel} panel`);
  }
  await expect(page.getByRole("button", { name: "Logs" }), "the logs entry shows on its own panel").toHaveAttribute("aria-current", "page");
});

test("adds an API-key credential and removes it", async ({ page }) => {
  await open(page, "llm");
  await page.getByRole("button", { name: "Add account" }).click();
  await page.getByLabel("Provider").selectOption("openrouter");
  await expect(page.getByLabel("Base URL")).toHaveValue("https://openrouter.example/api/v1");
  await page.getByLabel("API key", { exact: true }).fill("  sk-e2e  ");
  await page.getByRole("button", { name: "Save key" }).click();
  await expect(page.getByText("Connected OpenRouter.")).toBeVisible();
  const added = card(page, "openrouter:api_key");
  await expect(added.getByText("key stored")).toBeVisible();
  await added.getByRole("button", { name: "Remove" }).click();
  await expect(added).toHaveCount(0);
});

test("signs in with a device code, the runtime approving after one poll", async ({ page }) => {
  await open(page, "llm");
  await page.getByRole("button", { name: "Add account" }).click();
  await page.getByLabel("Provider").selectOption("github-copilot");
  await page.getByRole("button", { name: "Get device code" }).click();
  await expect(page.getByText("MOCK-4821")).toBeVisible();
  await expect(page.getByText("Waiting for you to approve…")).toBeVisible();
  await expect(page.getByText("Connected GitHub Copilot.")).toBeVisible();
  await expect(card(page, "github-copilot:device_code").getByText("signed in", { exact: true })).toBeVisible();
});

test("adds an http research source", async ({ page }) => {
  await open(page, "sources");
  await page.getByRole("button", { name: "+ Add source" }).click();
  await page.getByLabel("Name").fill("court-docket");
  await page.getByLabel("Kind").selectOption("http");
  await page.getByLabel(/URL or command/).fill("https://docket.example/search?q={q}");
  await page.getByRole("button", { name: "Add source", exact: true }).click();
  await expect(page.getByText("Added court-docket.")).toBeVisible();
  await expect(card(page, "court-docket").getByText("no key")).toBeVisible();
});

test("installs from the marketplace after the preview, and switches a reference skill off after asking", async ({ page }) => {
  await open(page, "skills");
  await card(page, "Weather edge").getByRole("button", { name: "Install" }).click();
  const dialog = page.getByRole("dialog");
  await expect(dialog.getByText("user-installed skill: unverified", { exact: false })).toBeVisible();
  await dialog.getByRole("button", { name: "Install weather-edge" }).click();
  await expect(page.getByText(/^Installed weather-edge/)).toBeVisible();
  await expect(card(page, "Weather edge").getByRole("button", { name: "Manage" })).toBeVisible();

  await page.getByRole("button", { name: /^Installed \d+/ }).click();
  const docs = page.getByRole("checkbox", { name: "Enabled resolution-rules" });
  // The switch itself changes only once the runtime says so, after the question.
  await docs.click();
  await expect(page.getByRole("dialog").getByText("You will lose: ≈ 2k tokens per run")).toBeVisible();
  await page.getByRole("button", { name: "Disable anyway" }).click();
  await expect(docs).not.toBeChecked();
  await docs.click();
  await expect(page.getByRole("dialog"), "switching it back on does not ask").toHaveCount(0);
  await expect(docs).toBeChecked();
});

test("the panels show no raw keys in any locale", async ({ page }) => {
  for (const panel of ["llm", "sources", "skills", "venues"]) {
    await open(page, panel);
    await expect(page.getByRole("heading").first()).toBeVisible();
    await expectNoRawKeysInEveryLocale(page);
  }
});
