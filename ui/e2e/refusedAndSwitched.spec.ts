// What a browser can see of two screens that must report what really happened: a decision the runtime
// refuses on the dashboard, and the send dialog after a change to a wallet that holds only the gas coin.

import { seedPassphrase } from "../runtime-client/mock/seeds";
import { test, expect, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

const sizes = [
  { width: 1200, height: 780 },
  { width: 880, height: 620 },
];

for (const size of sizes) {
  test(`a decision on an approval settled elsewhere stays undecided, ${size.width}x${size.height}`, async ({ page }, testInfo) => {
    await page.setViewportSize(size);
    const response = await page.goto("/agent-ops/dev/app.html?theme=dark");
    expect(response?.ok(), "the agent-ops development page is built into dist/").toBe(true);
    await expect(page.locator("[data-screen=dashboard]")).toBeVisible();
    await page.getByRole("tab", { name: /Pending approvals/ }).click();
    const first = page.getByRole("tabpanel").getByRole("listitem").first();
    await expect(first.getByRole("button", { name: "Approve" })).toBeEnabled();
    const id = await first.getAttribute("data-approval-id");
    const pending = await page.getByRole("tabpanel").getByRole("listitem").count();

    // Another client of the runtime settles the approval just before the user decides on the card still
    // shown: the mock answers in the order it was asked, so the user's decision finds it settled.
    expect(id).not.toBeNull();
    await page.evaluate(async (approvalId) => {
      const url = performance.getEntriesByType("resource").map((e) => e.name).find((n) => /mockRuntime-[^/]*\.js$/.test(n));
      if (!url) throw new Error("the mock runtime's module was not loaded");
      const mock = (await import(url)) as { mockSidecar: (method: string, params: unknown) => Promise<unknown> };
      const settled = mock.mockSidecar("approval.resolve", { id: approvalId, decision: "deny", by: "user:cli" });
      const card = document.querySelector(`[data-approval-id="${CSS.escape(approvalId)}"]`);
      const approve = [...(card?.querySelectorAll("button") ?? [])].find((b) => b.textContent === "Approve");
      if (!approve) throw new Error("the card is gone before the decision");
      approve.click();
      await settled;
    }, id!);

    // No "goes ahead" feedback and no stored hint: the decision did not happen. The next poll then drops
    // the settled card.
    await page.waitForTimeout(300);
    await expect(page.getByRole("status").filter({ hasText: /on paper|goes ahead|Rejected/ })).toHaveCount(0);
    expect(await page.evaluate(() => localStorage.getItem("tavrelin-approval-hint-seen"))).toBeNull();
    await expect(page.locator(`[data-approval-id="${id}"]`)).toHaveCount(0);
    await expect(page.getByRole("tab", { name: /Pending approvals/ })).toContainText(String(pending - 1));
    await page.getByRole("tabpanel").scrollIntoViewIfNeeded();
    await page.screenshot({ path: testInfo.outputPath(`refused-${size.width}.png`) });
    await expectSoundScreen(page, "the dashboard after a refused decision");
  });

  test(`the send dialog names one asset after a switch to a wallet without the token, ${size.width}x${size.height}`, async ({ page }, testInfo) => {
    await page.setViewportSize(size);
    const response = await page.goto("/wallet-account/dev/index.html?seed=busy&tokenless=1&theme=dark");
    expect(response?.ok(), "the wallet development page is built into dist/").toBe(true);
    await page.getByRole("button", { name: "Send funds out" }).click();
    const dialog = page.getByRole("dialog");
    const asset = dialog.getByRole("combobox", { name: "asset", exact: true });
    await expect(asset.locator("option")).toHaveCount(2);
    const tokenValue = await asset.locator("option").nth(1).getAttribute("value");
    await asset.selectOption(tokenValue!);
    await dialog.getByRole("combobox", { name: "from wallet" }).selectOption("1");
    await expect(asset.locator("option")).toHaveCount(1);
    await expect(asset).toHaveValue("native");
    await dialog.getByRole("textbox", { name: "to address" }).fill(`0x${"ab".repeat(20)}`);
    await dialog.getByRole("textbox", { name: "amount", exact: true }).fill("0.01");
    const review = dialog.getByText("Review this transfer").locator("..");
    // The asset's name is the fallback until the new wallet's network is read; the review says when it is.
    await expect(review).toContainText(/network chain \d+/);
    const gasCoin = (await asset.locator("option").first().textContent())!.trim();
    await expect(review).toContainText(`amount 0.01 ${gasCoin}`);
    await page.screenshot({ path: testInfo.outputPath(`send-switched-${size.width}.png`) });
    await expectSoundScreen(page, "the send dialog after a wallet switch");
    await dialog.getByRole("textbox", { name: "passphrase" }).fill(seedPassphrase);
    await dialog.getByRole("button", { name: "Confirm send" }).click();
    await expect(dialog.getByText(/successfully/)).toBeVisible();
    await expect(dialog).toContainText(gasCoin);
  });
}
