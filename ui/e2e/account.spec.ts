// The credit dock and the account panel in real Chromium over the seeded mock (credit below zero).

import { test, expect, openSeeded } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

test("the dock drags without opening, and a click opens the account panel with its usage card", async ({ page }, info) => {
  await page.setViewportSize({ width: 1200, height: 780 });
  await openSeeded(page, "busy");
  const dock = page.getByTitle("Open Credits — drag to move");
  await expect(dock).toBeVisible();
  await page.screenshot({ path: info.outputPath("dock.png") });
  const box = await dock.boundingBox();
  if (!box) throw new Error("the dock has no box");
  await page.mouse.move(box.x + 20, box.y + 10);
  await page.mouse.down();
  await page.mouse.move(box.x - 80, box.y - 60, { steps: 5 });
  await page.mouse.up();
  const moved = await dock.boundingBox();
  expect(moved?.x).toBeLessThan(box.x - 50);
  await expect(page.getByRole("heading", { name: "Credit usage" })).toHaveCount(0);
  await page.screenshot({ path: info.outputPath("dock-dragged.png") });
  await dock.click();
  await expect(page.getByText("Credit usage")).toBeVisible();
  await expect(dock).toHaveCount(0);
  await expectSoundScreen(page, "the account panel");
  await page.screenshot({ path: info.outputPath("account.png"), fullPage: true });
});
