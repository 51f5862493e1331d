// An agent's Orders and Portfolio tabs in real Chromium over the busy mock: open orders and the order
// history of the Polymarket agent, the paper agent's holdings with a sell and sell all, a paper switch the
// runtime refuses, and a predict.fun redeem.

import { test, expect, openSeeded, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

async function showWorkspace(page: Page, name: string, tab: "Portfolio" | "Orders") {
  await page.getByRole("navigation").getByRole("button", { name }).click();
  // Another agent's workspace starts on its first tab: pick the tab once this agent is shown.
  await expect(page.locator("[data-screen=agent-workspace]").getByRole("heading", { level: 1, name })).toBeVisible();
  await page.getByRole("tab", { name: tab }).click();
}

async function openWorkspace(page: Page, name: string, tab: "Portfolio" | "Orders") {
  await openSeeded(page, "busy");
  await showWorkspace(page, name, tab);
}

const panel = (page: Page) => page.getByRole("tabpanel");

test("the Polymarket agent's orders: what rests at the venue, and its own record with venue statuses", async ({ page }) => {
  await openWorkspace(page, "Macro watcher", "Orders");
  const open = panel(page).getByRole("listitem");
  await expect(open).toHaveCount(3);
  await expect(page.getByRole("button", { name: /^Open orders/ })).toContainText("3");
  // Newest first; the one without a time last, with a dash.
  await expect(open.nth(0)).toContainText("Not in Tavrelin's record");
  await expect(open.nth(1)).toContainText("Will spot ETH ETF inflows top $1bn this month?");
  await expect(open.nth(1)).toContainText("would cost");
  await expect(open.nth(2)).toContainText("SELL Alvarez");
  await expect(open.nth(2)).toContainText("would return");
  await expect(open.nth(2)).toContainText("—");
  await expectSoundScreen(page, "the open orders");

  await page.getByRole("button", { name: /^Order history/ }).click();
  const history = panel(page).getByRole("listitem");
  await expect(history).toHaveCount(6);
  await expect(history.filter({ hasText: "Will spot ETH ETF inflows top $1bn this month?" }).filter({ hasText: "still resting" })).toHaveCount(1);
  await expect(history.filter({ hasText: "Will the Fed cut rates in June?" })).toContainText("filled");

  await page.getByRole("button", { name: /^Blocked/ }).click();
  await expect(history).toHaveCount(1);
  await expect(history.first()).toContainText("edge 3.0% below the 5.0% minimum");
  await page.getByRole("button", { name: /^Failed/ }).click();
  await expect(history.first()).toContainText("venue did not answer within 10 s");
  await page.getByLabel("From day").fill("2020-01-01");
  await page.getByLabel("To day").fill("2020-01-05");
  await expect(panel(page).getByText(/^No orders in the Jan 1 – Jan 5\. This agent has older ones/)).toBeVisible();
  await expectSoundScreen(page, "the order history");
});

test("the paper agent's holdings: two pages of positions, a sell through the confirm dialog, then sell all", async ({ page }) => {
  await openWorkspace(page, "Paper practice", "Portfolio");
  await expect(page.getByText("21 positions")).toBeVisible();
  await expect(page.getByText("Funds")).toHaveCount(0);
  await expect(panel(page).getByRole("button", { name: "Sell", exact: true })).toHaveCount(20);
  await page.getByRole("button", { name: "Next" }).click();
  await expect(page.getByText("2 / 2")).toBeVisible();
  await expect(panel(page).getByText("settled", { exact: true })).toBeVisible();
  await page.getByRole("button", { name: "Prev" }).click();

  const fed = panel(page).getByRole("listitem").filter({ hasText: "Will the Fed cut rates in June?" });
  await fed.getByRole("button", { name: "details (3)" }).click();
  await expect(fed.getByText("orders behind this position")).toBeVisible();
  await expect(fed.getByText(/^“/)).toHaveCount(2);

  await fed.getByRole("button", { name: "Sell", exact: true }).click();
  const dialog = page.getByRole("dialog", { name: "Sell this position at market?" });
  await expect(dialog).toContainText("Selling all 40 shares of Yes at about 0.41/share");
  await dialog.getByRole("button", { name: "Sell at market" }).click();
  await expect(dialog).toBeHidden();
  await expect(page.getByText("20 positions")).toBeVisible();
  // The sold position has left the list; its answer stays above it until dismissed.
  await expect(fed).toHaveCount(0);
  const sold = page.getByRole("status").filter({ hasText: "sell submitted — 40 shares filled at 0.41." });
  await expect(sold).toBeVisible();
  await sold.getByRole("button", { name: "dismiss" }).click();
  await expect(sold).toHaveCount(0);

  await page.getByRole("button", { name: "Sell all & stop" }).click();
  const sellAll = page.getByRole("dialog", { name: "Sell all positions and stop this agent?" });
  await expect(sellAll).toContainText("Selling 19 positions");
  await expect(sellAll).toContainText("1 settled position will not be sold");
  await sellAll.getByRole("button", { name: "Sell all positions" }).click();
  await expect(sellAll).toBeHidden();
  const note = page.getByRole("status").filter({ hasText: "Sells submitted for 18 positions" });
  await expect(note).toContainText("1 position is still held.");
  await expect(note).toContainText("no bids on the book within the exit slippage");
  await expect(note).toContainText("1 settled position not sold — the paper exchange settles resolved markets itself.");
  await expect(page.getByText("2 positions", { exact: true })).toBeVisible();
  await expect(page.getByRole("button", { name: "Run" })).toBeVisible();
});

test("a paper switch the runtime refuses stays in its dialog; a predict.fun redeem clears the resolved positions", async ({ page }) => {
  await openWorkspace(page, "Macro watcher", "Portfolio");
  await expect(page.getByText("Store a relayer key for wallet 0 to enable redeem.")).toBeVisible();
  await expect(page.getByText("(-12.3%)")).toBeVisible();
  await page.getByRole("group", { name: "Trading venue" }).getByRole("button", { name: "PAPER" }).click();
  const paper = page.getByRole("dialog", { name: "Switch agent-macro to Paper" });
  await paper.getByRole("button", { name: "Switch to Paper" }).click();
  await expect(paper).toContainText("venue swap polymarket -> paper refused: 7 open position(s) in polymarket");
  await paper.getByRole("button", { name: "Cancel" }).click();
  await expect(paper).toBeHidden();
  await expect(page.getByRole("group", { name: "Trading venue" }).getByRole("button", { name: "POLYMARKET" })).toHaveAttribute("aria-pressed", "true");

  await showWorkspace(page, "Sports desk", "Portfolio");
  await expect(page.getByText(/^2 resolved positions on w2/)).toBeVisible();
  await page.getByRole("button", { name: "Redeem all" }).click();
  const redeem = page.getByRole("dialog", { name: "Redeem resolved positions" });
  await expect(redeem.getByRole("listitem")).toHaveCount(2);
  await redeem.getByRole("button", { name: "Redeem", exact: true }).click();
  await expect(redeem).toBeHidden();
  await expect(page.getByText("Redeemed 2 positions — USDT returns to this wallet after the transactions confirm.")).toBeVisible();
  await expect(page.getByText("Nothing to redeem. Resolved positions on this wallet appear here.")).toBeVisible();
  await expectSoundScreen(page, "the predict.fun portfolio");
});
