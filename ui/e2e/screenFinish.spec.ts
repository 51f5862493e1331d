// What makes a screen look finished, at both window sizes, in both themes, in English and in Traditional
// Chinese: disabled buttons that look disabled, pickers and tooltips inside the window, dialogs no taller
// than it, a very long agent name that leaves the workspace's tabs in view, the Parts' tile and heartbeat
// sizes, and icons where a colour-emoji font would be needed.

import type { Locale } from "../kit/i18n/locales";
import { catalogueOf } from "./catalogue";
import { test, expect, type Locator, type Page } from "./fixtures";

const sizes = [
  { width: 1200, height: 780 },
  { width: 880, height: 620 },
] as const;
const themes = ["dark", "light"] as const;
const shownLocales: Locale[] = ["en", "zh-TW"];

async function open(page: Page, route: string) {
  await page.goto(`/app/dev/seeded.html?seed=busy&route=${encodeURIComponent(route)}`);
  await expect(page.locator("#root")).not.toBeEmpty();
}

/** Fails unless the element's box lies wholly inside the window. */
async function expectInsideWindow(page: Page, element: Locator, what: string) {
  const box = await element.boundingBox();
  const { width, height } = page.viewportSize()!;
  expect(box, `${what} is drawn`).not.toBeNull();
  expect(box!.x, `${what} starts inside the window`).toBeGreaterThanOrEqual(0);
  expect(box!.y, `${what} starts inside the window`).toBeGreaterThanOrEqual(0);
  expect(box!.x + box!.width, `${what} ends inside the window`).toBeLessThanOrEqual(width + 0.5);
  expect(box!.y + box!.height, `${what} ends inside the window`).toBeLessThanOrEqual(height + 0.5);
}

const rootZoom = (page: Page) => page.evaluate(() => Number(getComputedStyle(document.documentElement).zoom) || 1);

for (const size of sizes) {
  for (const theme of themes) {
    for (const locale of shownLocales) {
      test.describe(`${size.width}×${size.height}, ${theme}, ${locale}`, () => {
        test.use({ viewport: size });
        test.beforeEach(async ({ page }) => {
          await page.addInitScript(
            ([chosenTheme, chosenLocale]) => {
              localStorage.setItem("tavrelin-theme", chosenTheme!);
              localStorage.setItem("tavrelin-locale", chosenLocale!);
            },
            [theme, locale],
          );
        });
        const shot = (name: string) => `${name}-${size.width}x${size.height}-${theme}-${locale}.png`;

        test("a disabled button is drawn differently from the same button enabled", async ({ page }, testInfo) => {
          const texts = await catalogueOf(locale);
          await open(page, "settings:application");
          // The browser build has no updater, so the check is disabled here.
          const button = page.getByRole("button", { name: texts["settings.updates.checkForUpdates"], exact: true });
          await expect(button).toBeDisabled();
          await button.scrollIntoViewIfNeeded();
          const disabledLook = await button.screenshot();
          expect(await button.evaluate((b) => getComputedStyle(b).opacity)).toBe("0.55");
          await button.evaluate((b) => b.removeAttribute("disabled"));
          await page.mouse.move(0, 0);
          await expect(button).toBeEnabled();
          await expect.poll(() => button.evaluate((b) => getComputedStyle(b).opacity)).toBe("1");
          expect((await button.screenshot()).equals(disabledLook), "the enabled button looks different").toBe(false);
          await page.screenshot({ path: testInfo.outputPath(shot("disabled")) });
        });

        test("the target picker and the tooltips stay inside the window; the greeting draws an icon", async ({ page }, testInfo) => {
          await open(page, "chat-new");
          const heading = page.getByRole("main").getByRole("heading", { level: 1 });
          await expect(heading.locator("svg[data-icon=greeting]")).toBeVisible();
          expect(await heading.innerText()).not.toMatch(/\p{Extended_Pictographic}/u);
          await page.getByRole("textbox").first().fill("@");
          const picker = page.getByTestId("chat-target-picker");
          await expect(picker.getByRole("option").first()).toBeVisible();
          await expectInsideWindow(page, picker, "the target picker");
          await expectInsideWindow(page, picker.locator("p").first(), "the picker's heading");
          await expectInsideWindow(page, picker.getByRole("option").first(), "the picker's first entry");
          await expect(picker.getByRole("option").first()).toHaveAttribute("aria-selected", "true");
          await page.screenshot({ path: testInfo.outputPath(shot("picker")) });
          await page.keyboard.press("Escape");
          await expect(picker).toHaveCount(0);

          await open(page, "run");
          const markers = page.getByRole("button", { name: (await catalogueOf(locale))["common.whatIsThis"], exact: true });
          await expect(markers.first()).toBeVisible();
          // The first hover fetches the tooltip's chunk, which puts the real markers in place of stand-ins.
          await markers.first().hover();
          await expect(page.getByRole("tooltip")).toBeAttached();
          await page.mouse.move(0, 0);
          // The markers furthest right are the ones whose tooltips would run past the window's edge.
          const boxes = await markers.evaluateAll((all) => all.map((m) => m.getBoundingClientRect().right));
          const rightmost = boxes.indexOf(Math.max(...boxes));
          const marker = markers.nth(rightmost);
          await marker.scrollIntoViewIfNeeded();
          await marker.hover();
          const tip = page.getByRole("tooltip");
          await expect(tip).toBeAttached();
          const content = page.locator("[data-radix-popper-content-wrapper] > *").last();
          await expect(content).toBeVisible();
          await expectInsideWindow(page, content, "the rightmost tooltip");
          await page.screenshot({ path: testInfo.outputPath(shot("tooltip")) });
        });

        test("dashboard tiles, heartbeat and dialogs keep the sizes they are given", async ({ page }, testInfo) => {
          // First, while the seeded agents still run (the mock stops them all once credit stays below zero).
          await open(page, "agent:agent-macro");
          const heartbeat = page.locator("svg[role=img][preserveAspectRatio=none]");
          const drawnSize = () =>
            heartbeat.evaluate((svg) => {
              const box = svg.getBoundingClientRect();
              const zoom = Number(getComputedStyle(document.documentElement).zoom) || 1;
              return `${Math.round(box.width / zoom)}×${Math.round(box.height / zoom)}`;
            });
          await expect.poll(drawnSize, { message: "the heartbeat is drawn at 58 × 15 px" }).toBe("58×15");

          await open(page, "run");
          const tiles = page.locator('[class*="minmax(160px"] > *');
          await expect(tiles).toHaveCount(4);
          const zoom = await rootZoom(page);
          const boxes = await tiles.evaluateAll((all) => all.map((tile) => tile.getBoundingClientRect()));
          for (const box of boxes) expect(box.width / zoom).toBeGreaterThanOrEqual(160);
          // Four fit on one row in the wider window.
          if (size.width === 1200) expect(new Set(boxes.map((box) => Math.round(box.top))).size).toBe(1);
          await page.screenshot({ path: testInfo.outputPath(shot("tiles")) });

          // "Back up now" leads to the backup card itself; its dialog never reaches past the window less 48 px,
          // and Enter in its passphrase field submits it.
          const texts = await catalogueOf(locale);
          await page.getByRole("button", { name: texts["components.sidebar.seedBackupButton"], exact: true }).click();
          const card = page.getByTestId("seed-backup-card");
          await expect(card).toBeVisible();
          // As near the top as the page's end lets it come, and wholly in view.
          await expect
            .poll(async () => {
              const box = await card.boundingBox();
              return box !== null && box.y >= 0 && box.y + box.height <= size.height;
            }, { message: "the backup card is scrolled into view" })
            .toBe(true);
          await page.screenshot({ path: testInfo.outputPath(shot("backup-card")) });
          await card.getByRole("button").first().click();
          const panel = page.locator(".dialog-panel");
          await expect(panel).toBeVisible();
          const panelBox = (await panel.boundingBox())!;
          expect(panelBox.height).toBeLessThanOrEqual(size.height - 48 + 0.5);
          await expectInsideWindow(page, panel, "the dialog");
          await panel.locator("input[type=password]").fill("not the passphrase");
          await panel.locator("input[type=password]").press("Enter");
          await expect(panel.getByRole("alert")).toBeVisible();
          await page.screenshot({ path: testInfo.outputPath(shot("dialog")) });
          await page.keyboard.press("Escape");
        });

        test("a 5,000-character agent name leaves the workspace's tabs in view", async ({ page }, testInfo) => {
          await open(page, "agent:agent-macro");
          await expect(page.getByRole("tab").first()).toBeVisible();
          const name = `${"Long name ".repeat(499)}Long name!`;
          // No field lets one type a name this long; another client of the runtime could still have stored it.
          await page.evaluate((long) => {
            const mock = (window as unknown as { tavrelinSeededMock: { state: { agents: { agents: { agentId: string; name?: string }[] } } } })
              .tavrelinSeededMock;
            mock.state.agents.agents.find((agent) => agent.agentId === "agent-macro")!.name = long;
          }, name);
          const heading = page.getByRole("main").getByRole("heading", { level: 1 });
          await expect(heading).toHaveAttribute("title", name, { timeout: 20_000 });
          const headingBox = (await heading.boundingBox())!;
          expect(headingBox.height, "the heading stays one line").toBeLessThan(40);
          const tabs = page.getByRole("tab");
          for (let i = 0; i < (await tabs.count()); i += 1) await expectInsideWindow(page, tabs.nth(i), `tab ${i + 1}`);
          await page.screenshot({ path: testInfo.outputPath(shot("long-name")) });
        });
      });
    }
  }
}

test.describe("tooltips and dialogs", () => {
  test.use({ viewport: sizes[1] });

  test("a page's tooltip gives way to a dialog opened over it", async ({ page }) => {
    await open(page, "run");
    const markers = page.getByRole("button", { name: "What is this?", exact: true });
    await markers.first().hover();
    await expect(page.getByRole("tooltip")).toBeAttached();
    await expect(page.locator("[data-radix-popper-content-wrapper] > *").last()).toBeVisible();
    // The pointer stays on the marker while the command palette opens over the page.
    await page.keyboard.press("Control+k");
    await expect(page.getByRole("dialog")).toBeVisible();
    await expect(page.getByRole("tooltip")).toHaveCount(0);
    await page.keyboard.press("Escape");
    await expect(page.getByRole("dialog")).toHaveCount(0);
  });
});
