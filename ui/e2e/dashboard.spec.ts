// The dashboard and the markets screen in real Chromium over the browser build's mock runtime, on the
// agent-ops development page: it makes a wallet in the mock and signs in, then mounts the whole app.

import { test, expect, expectNoRawKeysInEveryLocale, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

async function openDashboard(page: Page, theme: "dark" | "light" = "dark") {
  const response = await page.goto(`/agent-ops/dev/app.html?theme=${theme}`);
  expect(response?.ok(), "the agent-ops development page is built into dist/ (npm run build:dev-pages)").toBe(true);
  await expect(page.locator("[data-screen=dashboard]")).toBeVisible();
  await expect(page.getByTestId("pnl-chart")).toBeVisible();
}

const tile = (page: Page, label: string) => page.locator("div.rounded-\\[12px\\]").filter({ hasText: new RegExp(`^${label}`) });

test("shows the chart, the tiles and both feeds, and decides an approval in place", async ({ page }, testInfo) => {
  await openDashboard(page);
  await expect(page.getByTestId("pnl-headline")).toContainText("in total");
  await expect(page.getByText("excludes wallet 2 (predict.fun)")).toBeVisible();
  await expect(tile(page, "Agents active")).toContainText(/\d+of \d+ declared/);
  await expect(tile(page, "Pending approvals")).toContainText(/[1-9]/);
  await expect(tile(page, "Redeemable")).toContainText("~$");

  const feed = page.getByRole("tabpanel");
  await expect(feed.getByText("Nothing to report from this analysis.").first()).toBeVisible();
  await expect(feed.getByRole("button", { name: "Add credit" }).first()).toBeVisible();
  await expect(feed.getByText("sources:").first()).toBeVisible();
  await expect(feed.getByRole("button", { name: /^Show all \d+ lines$/ }).first()).toBeVisible();
  await page.screenshot({ path: testInfo.outputPath("dashboard-dark.png"), fullPage: true });

  await page.getByRole("tab", { name: /Pending approvals/ }).click();
  const cards = page.getByRole("tabpanel").getByRole("listitem");
  await expect(cards.first()).toBeVisible();
  const pending = await cards.count();
  await expect(page.getByText(/This is the first order/)).toBeVisible();
  const first = cards.first();
  await expect(first).toContainText("Place an order");
  await first.getByRole("button", { name: "Approve" }).click();
  await expect(page.getByRole("status")).toHaveText(/on paper/);
  await expect(cards).toHaveCount(pending - 1);
  await expect(tile(page, "Pending approvals")).toContainText(String(pending - 1));
  // The first decision switches the paper tip off for good.
  await expect(page.getByText(/This is the first order/)).toHaveCount(0);
  expect(await page.evaluate(() => localStorage.getItem("tavrelin-approval-hint-seen"))).toBe("1");
});

test("switches 24H, 7D and 30D, with a hatched gap band where samples are missing", async ({ page }) => {
  await openDashboard(page);
  const chart = page.getByTestId("pnl-chart");
  for (const range of ["24H", "7D", "30D"]) {
    await page.getByRole("button", { name: range, exact: true }).click();
    await expect(page.getByTestId("pnl-headline")).toContainText(`over the last ${range}`);
    await expect(chart).toHaveAttribute("data-gaps", /^[1-9]/);
    await expect(chart.locator(".pnl-gap").first()).toBeAttached();
  }
  await expect(page.locator("pattern#pnlGapHatch")).toHaveCount(1);
  await page.getByRole("button", { name: "ROI", exact: true }).click();
  await expect(page.getByTestId("pnl-headline")).toContainText("on open positions");
});

test("has no raw keys in any locale, and draws in the light theme too", async ({ page }, testInfo) => {
  // Five locales, each with both feed tabs, on a machine shared with other builds.
  test.setTimeout(180_000);
  await openDashboard(page, "light");
  await expectNoRawKeysInEveryLocale(page, {
    show: async () => {
      await page.getByRole("tab").nth(1).click();
      await expectSoundScreen(page, "the approvals tab");
      await page.getByRole("tab").first().click();
    },
  });
  await page.screenshot({ path: testInfo.outputPath("dashboard-light.png"), fullPage: true });
});

test("lists the markets with venue, prices, volume and end date", async ({ page }, testInfo) => {
  const response = await page.goto("/agent-ops/dev/app.html?theme=dark&screen=markets");
  expect(response?.ok()).toBe(true);
  const markets = page.locator("[data-screen=markets] li");
  await expect(markets.first()).toBeVisible();
  expect(await markets.count()).toBeGreaterThan(3);
  await expect(markets.first().getByRole("link")).toHaveText(/ ↗$/);
  await expect(markets.first()).toContainText("LIVE · Polymarket");
  await expect(markets.first()).toContainText(/Volume \$[\d.]+[kM]/);
  await expect(markets.first()).toContainText(/Ends [A-Z][a-z]{2} \d+/);
  await expectSoundScreen(page);
  await page.screenshot({ path: testInfo.outputPath("markets-dark.png"), fullPage: true });
});
