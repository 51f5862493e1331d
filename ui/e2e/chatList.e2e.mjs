// The chat thread list in real Chromium over the browser-build mock runtime, on the chat's development
// page (built into dist/ with the other development pages: `npm run test:e2e`).

const pageUrl = (baseUrl) => `${baseUrl}/chat/dev/index.html`;

async function openList(page, baseUrl) {
  const response = await page.goto(pageUrl(baseUrl));
  if (!response?.ok()) {
    throw new Error("the chat development page is not built into dist/ (npm run build:dev-pages)");
  }
  await page.getByRole("listitem").filter({ hasText: "Getting started" }).waitFor();
}

async function openMenu(page, rowText) {
  const row = page.getByRole("listitem").filter({ hasText: rowText });
  await row.hover();
  await row.getByRole("button", { name: "Thread options" }).click();
  await page.getByRole("menu").waitFor();
}

export const tests = [
  {
    name: "renames a thread from its menu; Escape leaves it as it was and a blank title is refused on the row",
    async run({ page, baseUrl, screenshot, expect }) {
      await openList(page, baseUrl);
      await openMenu(page, "Getting started");
      const layer = await page.getByRole("menu").evaluate((menu) => ({
        onBody: menu.parentElement === document.body,
        position: getComputedStyle(menu).position,
        width: menu.getBoundingClientRect().width,
      }));
      expect(layer.onBody && layer.position === "fixed", `menu drawn in a fixed layer on the body, got ${JSON.stringify(layer)}`);
      expect(layer.width >= 150, `menu at least 150 px wide, got ${layer.width}`);
      await screenshot("chat-list-menu");

      await page.getByRole("menuitem", { name: "Rename" }).click();
      const field = page.getByRole("textbox", { name: "Thread title" });
      expect((await field.inputValue()) === "Getting started", "the field starts with the title");
      expect(await field.evaluate((el) => el === document.activeElement), "the field has the focus");
      await field.fill("Something else");
      await page.keyboard.press("Escape");
      await field.waitFor({ state: "detached" });
      expect(await page.getByText("Getting started").isVisible(), "Escape keeps the old title");

      await openMenu(page, "Getting started");
      await page.getByRole("menuitem", { name: "Rename" }).click();
      await field.fill("   ");
      await page.keyboard.press("Enter");
      const alert = page.getByRole("alert");
      await alert.waitFor();
      expect((await alert.textContent()).includes("1..120 characters"), "the runtime's refusal shows on the row");
      expect(await field.isVisible(), "a refused title keeps the field open");
      await screenshot("chat-list-rename-refused");

      await field.fill("Weekly review");
      await page.keyboard.press("Enter");
      await field.waitFor({ state: "detached" });
      await page.getByRole("listitem").filter({ hasText: "Weekly review" }).waitFor();
      expect((await page.getByRole("alert").count()) === 0, "the error goes with a successful rename");
    },
  },
  {
    name: "under the browser build's UI scale (the root's CSS zoom) the menu still opens just below its trigger",
    async run({ page, baseUrl, screenshot, expect }) {
      await openList(page, baseUrl);
      // What the appearance settings do for a larger UI scale in a browser.
      await page.evaluate(() => {
        document.documentElement.style.setProperty("zoom", "1.25");
        document.documentElement.style.setProperty("--ui-zoom", "1.25");
      });
      await openMenu(page, "Getting started");
      const trigger = await page.getByRole("button", { name: "Thread options" }).boundingBox();
      const panel = await page.getByRole("menuitem", { name: "Rename" }).evaluate((item) => {
        const rect = item.parentElement.getBoundingClientRect();
        return { top: rect.top, width: rect.width };
      });
      const gap = panel.top - (trigger.y + trigger.height);
      expect(Math.abs(gap - 4) < 1, `menu 4 px below its trigger, got a gap of ${gap}`);
      expect(panel.width >= 150, `menu at least 150 px wide, got ${panel.width}`);
      await screenshot("chat-list-menu-zoomed");
    },
  },
  {
    name: "an outside press closes the menu; Delete archives the thread at once",
    async run({ page, baseUrl, screenshot, expect }) {
      await openList(page, baseUrl);
      await openMenu(page, "Getting started");
      await page.mouse.click(5, 700);
      await page.getByRole("menu").waitFor({ state: "detached" });

      await openMenu(page, "Getting started");
      await page.getByRole("menuitem", { name: "Delete" }).click();
      await page.getByText(/No chats yet/).waitFor();
      expect((await page.getByRole("listitem").count()) === 0, "the archived thread is gone");
      await screenshot("chat-list-empty");

      await page.getByRole("button", { name: "New chat" }).click();
      expect((await page.getByTestId("route").textContent()) === "chat-new", "new chat opens the chat-new route");
    },
  },
];
