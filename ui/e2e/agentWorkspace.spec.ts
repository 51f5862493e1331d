// The agent workspace in real Chromium over the seeded mock: opened from the sidebar, its activity feed,
// and a run's trace shown in place of the tabs, with the scroll position back on Back.

import { test, expect, openSeeded, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

async function openMacroWorkspace(page: Page) {
  await openSeeded(page, "busy");
  await page.getByRole("navigation").getByRole("button", { name: "Macro watcher" }).click();
  await expect(page.locator("[data-screen=agent-workspace]")).toBeVisible();
  await expect(page.getByRole("main").getByRole("heading", { name: "Macro watcher" })).toBeVisible();
}

const mainScroll = (page: Page) => page.locator("main").evaluate((main) => main.scrollTop);

test("shows what the agent did and what the venue reports, and pages the venue log", async ({ page }) => {
  await openMacroWorkspace(page);
  await page.getByRole("tab", { name: "Activity", exact: true }).click();
  const panel = page.locator("#activity-feed-panel-agent");
  // Orders that never reached the venue, the markets the agent traded, and its runs; no submitted order.
  await expect(panel.getByText("blocked", { exact: true })).toBeVisible();
  await expect(panel.getByText("rejected", { exact: true })).toBeVisible();
  await expect(panel.getByText(/Two candidates: .*ETH ETF inflows/)).toBeVisible();
  await expect(panel.getByText("submitted", { exact: true })).toHaveCount(0);

  await page.getByRole("tab", { name: "Venue activity" }).click();
  const venue = page.locator("#activity-feed-panel-venue");
  const rows = venue.getByRole("listitem");
  await expect(rows).toHaveCount(50);
  await expect(venue.getByText("Will gold close above $3,000 this month?").first()).toBeVisible();
  await venue.getByRole("button", { name: "Load older entries" }).click();
  // A list this long mounts only the rows near the view; each row tells the size of the whole list.
  await expect(rows.first()).toHaveAttribute("aria-setsize", "250");
  await expect(rows.first()).toHaveAttribute("aria-posinset", "1");
  await expectSoundScreen(page);
});

test("opens a receipt's trace on its order, widens it to the whole run, and Back returns to the same place", async ({ page }) => {
  await openMacroWorkspace(page);
  await page.getByRole("tab", { name: "Activity", exact: true }).click();
  const receipt = page.locator("#activity-feed-panel-agent li").filter({ hasText: "Will spot ETH ETF inflows top $1bn this month?" }).filter({ hasText: "blocked" });
  await receipt.scrollIntoViewIfNeeded();
  const before = await mainScroll(page);
  expect(before, "the page is scrolled down to the receipt").toBeGreaterThan(0);

  await receipt.getByRole("button", { name: "View trace" }).click();
  const detail = page.locator("[data-run-detail=mock-run-macro-gate]");
  await expect(detail).toBeVisible();
  expect(await mainScroll(page)).toBe(0);
  await expect(page.getByRole("tab", { name: "Activity", exact: true })).toBeHidden();
  await expect(detail.getByText(/Showing this run's work on Will spot ETH ETF inflows/)).toBeVisible();
  await expect(detail.getByRole("tab", { name: /Order events/ })).toHaveAttribute("aria-selected", "true");
  await expect(detail.getByRole("tab", { name: /Order events/ })).toContainText("1");
  await expect(detail.getByText("edge 3.0% below the 5.0% minimum")).toBeVisible();

  await detail.getByRole("tab", { name: /Gate evaluations/ }).click();
  await expect(detail.getByText("blocked", { exact: true })).toBeVisible();
  await detail.getByRole("tab", { name: /Sources/ }).click();
  await expect(detail.getByText("×3")).toBeVisible();
  await detail.getByRole("tab", { name: /Approvals/ }).click();
  await expect(detail.getByText("deny", { exact: true })).toBeVisible();
  await expect(detail.getByText("pending", { exact: true })).toBeVisible();

  await detail.getByRole("button", { name: "Show the whole run" }).click();
  await detail.getByRole("tab", { name: /Order events/ }).click();
  await expect(detail.getByRole("tab", { name: /Order events/ })).toContainText("2");
  await expect(detail.getByText("placed at the venue; the receipt was not kept")).toBeVisible();
  await expectSoundScreen(page);

  await detail.getByRole("button", { name: "◂ Back" }).click();
  await expect(detail).toHaveCount(0);
  await expect(page.getByRole("tab", { name: "Activity", exact: true })).toHaveAttribute("aria-selected", "true");
  await expect.poll(() => mainScroll(page)).toBe(before);
});

test("follows a run in progress", async ({ page }) => {
  await openMacroWorkspace(page);
  await page.getByRole("tab", { name: "Activity", exact: true }).click();
  const live = page.locator("#activity-feed-panel-agent li").filter({ hasText: "Reading the overnight news" });
  await live.getByRole("button", { name: "View trace" }).click();
  const detail = page.locator("[data-run-detail=mock-run-macro-live]");
  await expect(detail.getByText("in progress", { exact: true })).toBeVisible();
  await expect(detail.getByRole("tab", { name: /Timeline/ })).toHaveAttribute("aria-selected", "true");
  await expect(detail.getByText("pending", { exact: true })).toBeVisible();
  await expect(detail.getByText("640ms")).toBeVisible();
});

test("shows the earnings per market, reads the venue log deeper, and opens a decision's trace from a market", async ({ page }) => {
  await openMacroWorkspace(page);
  await page.getByRole("tab", { name: "Portfolio", exact: true }).click();
  await page.getByRole("button", { name: "Earnings", exact: true }).click();
  const market = (title: string) => page.locator("details").filter({ hasText: title });
  await expect(page.getByText(/^made so far [+-]\$/)).toBeVisible();
  await expect(page.getByText(/^\d+ with cost unknown$/)).toBeVisible();
  await expect(market("Will gold close above $3,000 this month?").getByText("won", { exact: true })).toBeVisible();
  await expect(market("Is a recession called this year?").getByText("lost", { exact: true })).toBeVisible();
  // Bought for 1.40 + 0.70 and sold for 2.10: exactly even, not "-$0".
  const even = market("Does the central bank hold rates in July?");
  await expect(even.getByText("+$0", { exact: true })).toBeVisible();
  await expect(even.getByText("Yes + No")).toBeVisible();
  await expect(market("Will the index close higher on Friday?").getByText("cost unknown").first()).toBeVisible();

  await expect(page.getByText(/^Reaching back \d+ venue entries/)).toBeVisible();
  await page.getByRole("button", { name: "Load older entries" }).click();
  await expect(page.getByText("The whole venue history of this wallet is loaded.")).toBeVisible();
  await expectSoundScreen(page);

  const fed = market("Will the Fed cut rates in June?");
  await fed.locator("summary").click();
  await expect(fed.getByText("why the agent traded this market")).toBeVisible();
  await fed.getByRole("button", { name: "decision" }).first().click();
  const detail = page.locator("[data-run-detail=mock-run-2]");
  await expect(detail.getByRole("tab", { name: /Judgments/ })).toHaveAttribute("aria-selected", "true");
  await detail.getByRole("button", { name: "◂ Back" }).click();
  await expect(page.getByRole("button", { name: "Earnings", exact: true })).toHaveAttribute("aria-pressed", "true");
  await expect(fed.getByText("why the agent traded this market")).toBeVisible();
});
