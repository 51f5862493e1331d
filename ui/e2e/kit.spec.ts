// The UI kit's development page in real Chromium: themes, locale switch, confirm dialog, scale, floating
// layers under the zoom, copying.

import { test, expect, expectNoRawKeysInEveryLocale, type Page } from "./fixtures";

const cssVar = (page: Page, name: string) =>
  page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);

test.beforeEach(async ({ page }) => {
  await page.goto("/kit.html");
  await expect(page.getByRole("heading", { name: "UI kit" })).toBeVisible();
});

test("renders in the light theme by default and in the dark theme after the toggle", async ({ page }) => {
  const html = page.locator("html");
  await expect(html).toHaveAttribute("data-theme", "light");
  expect(await cssVar(page, "--bg")).toBe("#edf3f4");
  await expect(page.locator("body")).toHaveCSS("background-color", "rgb(237, 243, 244)");

  await page.getByTestId("theme-toggle").click();
  await expect(html).toHaveAttribute("data-theme", "dark");
  expect(await cssVar(page, "--bg")).toBe("#0d0d15");
  expect(await page.evaluate(() => localStorage.getItem("tavrelin-theme"))).toBe("dark");

  await page.reload();
  await expect(page.getByRole("heading", { name: "UI kit" })).toBeVisible();
  await expect(html).toHaveAttribute("data-theme", "dark");
});

test("switches the language from the menu and keeps the choice; no raw keys in any locale", async ({ page }) => {
  await page.getByRole("button", { name: "English — Language" }).first().click();
  await page.getByRole("menuitemradio", { name: "Tiếng Việt" }).click();
  await expect(page.getByRole("button", { name: "Tiếng Việt — Ngôn ngữ" }).first()).toBeVisible();
  await expect(page.getByRole("button", { name: "Làm mới" })).toBeVisible();
  expect(await page.evaluate(() => localStorage.getItem("tavrelin-locale"))).toBe("vi");
  await page.reload();
  await expect(page.getByRole("button", { name: "Làm mới" })).toBeVisible();

  await expectNoRawKeysInEveryLocale(page);
});

test("confirm dialog stays while busy and closes when the action ends", async ({ page }) => {
  const dialog = page.getByRole("dialog", { name: "Stop all agents" });
  await page.getByRole("button", { name: "Open confirm" }).click();
  await expect(dialog).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(dialog).toBeHidden();

  // The page's action takes 600 ms; holding the page's clock keeps it busy for as long as the test needs.
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60_000);
  await page.getByRole("button", { name: "Open confirm" }).click();
  await page.getByRole("button", { name: "Stop all" }).click();
  await expect(page.getByRole("button", { name: "Working…" })).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(dialog, "Escape while busy leaves the dialog open").toBeVisible();
  await page.clock.runFor(600);
  await expect(dialog).toBeHidden();
});

test("applies the UI scale as CSS zoom in the browser build", async ({ page }) => {
  const zoom = () => page.evaluate(() => document.documentElement.style.zoom);
  await expect.poll(zoom).toBe("1.08");
  await page.getByRole("button", { name: "Larger" }).click();
  await expect.poll(zoom).toBe("1.38");
  expect(await page.evaluate(() => localStorage.getItem("tavrelin-ui-scale"))).toBe("larger");
});

test("keeps menus and tooltips on their anchors under the CSS zoom", async ({ page }) => {
  await page.getByRole("button", { name: "Larger" }).click();
  await expect.poll(() => page.evaluate(() => document.documentElement.style.zoom)).toBe("1.38");

  const languageButton = page.getByRole("button", { name: "English — Language" }).first();
  const trigger = (await languageButton.boundingBox())!;
  await languageButton.click();
  const menu = (await page.getByRole("menu").boundingBox())!;
  expect(Math.abs(menu.x + menu.width - (trigger.x + trigger.width)), "the menu ends with its trigger").toBeLessThanOrEqual(2);
  expect(menu.x + menu.width, "the menu stays inside the window").toBeLessThanOrEqual(page.viewportSize()!.width);
  await page.keyboard.press("Escape");

  const marker = page.getByRole("button", { name: "What is this?" }).first();
  await marker.hover();
  await expect(page.getByRole("tooltip")).toBeVisible();
  const m = (await marker.boundingBox())!;
  const tip = (await page.locator("[data-radix-popper-content-wrapper]").first().boundingBox())!;
  expect(Math.abs(tip.x + tip.width / 2 - (m.x + m.width / 2)), "the tooltip is centred over its marker").toBeLessThanOrEqual(2);
  expect(tip.y + tip.height, "the tooltip is above its marker").toBeLessThanOrEqual(m.y);
});

test("copies an address and opens a help tip", async ({ page, context, baseURL }) => {
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: baseURL! });
  // "copied" shows for 900 ms; the held clock keeps it for as long as the check takes.
  await page.clock.install();
  await page.clock.pauseAt(Date.now() + 60_000);
  await page.getByRole("button", { name: "copy" }).first().click();
  const copied = page.getByRole("button", { name: "copied" }).first();
  await expect(copied).toBeVisible();
  expect(await page.evaluate(() => navigator.clipboard.readText())).toBe("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
  await page.clock.runFor(900);
  await expect(copied).toBeHidden();
  await page.clock.resume();

  await page.getByRole("button", { name: "What is this?" }).first().hover();
  await expect(page.getByRole("tooltip")).toContainText("Funds held by the wallet");
});
