// The chat thread list in real Chromium over the browser build's mock runtime, on the chat's development
// page (built into dist/ with the other development pages).

import { test, expect, type Page } from "./fixtures";

function row(page: Page, text: string) {
  return page.getByRole("listitem").filter({ hasText: text });
}

async function openMenu(page: Page, rowText: string) {
  await row(page, rowText).hover();
  await row(page, rowText).getByRole("button", { name: "Thread options" }).click();
  await expect(page.getByRole("menu")).toBeVisible();
}

test.beforeEach(async ({ page }) => {
  const response = await page.goto("/chat/dev/index.html");
  expect(response?.ok(), "the chat development page is built into dist/ (npm run build:dev-pages)").toBe(true);
  await expect(row(page, "Getting started")).toBeVisible();
});

test("renames a thread from its menu; Escape leaves it as it was and a blank title is refused on the row", async ({ page }) => {
  await openMenu(page, "Getting started");
  const layer = await page.getByRole("menu").evaluate((menu) => ({
    onBody: menu.parentElement === document.body,
    position: getComputedStyle(menu).position,
  }));
  expect(layer, "the menu is drawn in a fixed layer on the body").toEqual({ onBody: true, position: "fixed" });
  expect((await page.getByRole("menu").boundingBox())!.width).toBeGreaterThanOrEqual(150);

  await page.getByRole("menuitem", { name: "Rename" }).click();
  const field = page.getByRole("textbox", { name: "Thread title" });
  await expect(field).toHaveValue("Getting started");
  await expect(field).toBeFocused();
  await field.fill("Something else");
  await page.keyboard.press("Escape");
  await expect(field).toBeHidden();
  await expect(page.getByText("Getting started")).toBeVisible();

  await openMenu(page, "Getting started");
  await page.getByRole("menuitem", { name: "Rename" }).click();
  await field.fill("   ");
  await page.keyboard.press("Enter");
  await expect(page.getByRole("alert"), "the runtime's refusal shows on the row").toContainText("1..120 characters");
  await expect(field, "a refused title keeps the field open").toBeVisible();

  await field.fill("Weekly review");
  await page.keyboard.press("Enter");
  await expect(field).toBeHidden();
  await expect(row(page, "Weekly review")).toBeVisible();
  await expect(page.getByRole("alert"), "the error goes with a successful rename").toHaveCount(0);
});

test("under the browser build's UI scale (the root's CSS zoom) the menu still opens just below its trigger", async ({ page }) => {
  // What the appearance settings do for a larger UI scale in a browser.
  await page.evaluate(() => {
    document.documentElement.style.setProperty("zoom", "1.25");
    document.documentElement.style.setProperty("--ui-zoom", "1.25");
  });
  await openMenu(page, "Getting started");
  const trigger = (await page.getByRole("button", { name: "Thread options" }).boundingBox())!;
  const panel = await page.getByRole("menuitem", { name: "Rename" }).evaluate((item) => {
    const rect = item.parentElement!.getBoundingClientRect();
    return { top: rect.top, width: rect.width };
  });
  expect(Math.abs(panel.top - (trigger.y + trigger.height) - 4), "the menu opens 4 px below its trigger").toBeLessThan(1);
  expect(panel.width).toBeGreaterThanOrEqual(150);
});

test("an outside press closes the menu; Delete archives the thread at once", async ({ page }) => {
  await openMenu(page, "Getting started");
  await page.mouse.click(5, 700);
  await expect(page.getByRole("menu")).toBeHidden();

  await openMenu(page, "Getting started");
  await page.getByRole("menuitem", { name: "Delete" }).click();
  await expect(page.getByText(/No chats yet/)).toBeVisible();
  await expect(page.getByRole("listitem")).toHaveCount(0);

  await page.getByRole("button", { name: "New chat" }).click();
  await expect(page.getByTestId("route"), "New chat opens the chat-new route").toHaveText("chat-new");
});
