// The UI kit page in real Chromium: themes, locale switch, confirm dialog, scale, and screenshots.

const kitUrl = (baseUrl) => `${baseUrl}/kit.html`;

async function cssVar(page, name) {
  return page.evaluate((n) => getComputedStyle(document.documentElement).getPropertyValue(n).trim(), name);
}

export const tests = [
  {
    name: "renders in the light theme by default and in the dark theme after the toggle",
    async run({ page, baseUrl, screenshot, expect }) {
      await page.goto(kitUrl(baseUrl));
      await page.getByRole("heading", { name: "UI kit" }).waitFor();
      expect((await page.getAttribute("html", "data-theme")) === "light", "light theme first");
      expect((await cssVar(page, "--bg")) === "#edf3f4", "light page background token");
      const bodyBg = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      expect(bodyBg === "rgb(237, 243, 244)", `body uses --bg, got ${bodyBg}`);
      await screenshot("kit-light");

      await page.getByTestId("theme-toggle").click();
      expect((await page.getAttribute("html", "data-theme")) === "dark", "dark theme after toggle");
      expect((await cssVar(page, "--bg")) === "#0d0d15", "dark page background token");
      expect((await page.evaluate(() => localStorage.getItem("tavrelin-theme"))) === "dark", "theme stored");
      await screenshot("kit-dark");

      await page.reload();
      await page.getByRole("heading", { name: "UI kit" }).waitFor();
      expect((await page.getAttribute("html", "data-theme")) === "dark", "stored theme survives a reload");
    },
  },
  {
    name: "switches the language from the menu and keeps the choice",
    async run({ page, baseUrl, expect }) {
      await page.goto(kitUrl(baseUrl));
      await page.getByRole("button", { name: "English — Language" }).first().click();
      await page.getByRole("menuitemradio", { name: "Tiếng Việt" }).click();
      await page.getByRole("button", { name: "Tiếng Việt — Ngôn ngữ" }).first().waitFor();
      expect(await page.getByRole("button", { name: "Làm mới" }).isVisible(), "buttons follow the new locale");
      expect((await page.evaluate(() => localStorage.getItem("tavrelin-locale"))) === "vi", "choice stored");
      await page.reload();
      await page.getByRole("button", { name: "Làm mới" }).waitFor();
    },
  },
  {
    name: "confirm dialog stays while busy and closes when the action ends",
    async run({ page, baseUrl, screenshot, expect }) {
      await page.goto(kitUrl(baseUrl));
      await page.getByRole("button", { name: "Open confirm" }).click();
      const dialog = page.getByRole("dialog", { name: "Stop all agents" });
      await dialog.waitFor();
      await screenshot("kit-confirm");
      await page.keyboard.press("Escape");
      await dialog.waitFor({ state: "detached" });

      await page.getByRole("button", { name: "Open confirm" }).click();
      await page.getByRole("button", { name: "Stop all" }).click();
      await page.getByRole("button", { name: "Working…" }).waitFor();
      await page.keyboard.press("Escape");
      expect(await dialog.isVisible(), "Escape while busy leaves the dialog open");
      await dialog.waitFor({ state: "detached" });
    },
  },
  {
    name: "applies the UI scale as CSS zoom in the browser build",
    async run({ page, baseUrl, expect }) {
      await page.goto(kitUrl(baseUrl));
      const zoom = () => page.evaluate(() => document.documentElement.style.zoom);
      expect((await zoom()) === "1.08", `default scale zoom, got ${await zoom()}`);
      await page.getByRole("button", { name: "Larger" }).click();
      expect((await zoom()) === "1.38", "larger scale zoom");
      expect((await page.evaluate(() => localStorage.getItem("tavrelin-ui-scale"))) === "larger", "scale stored");
    },
  },
  {
    name: "keeps menus and tooltips on their anchors under the CSS zoom",
    async run({ page, baseUrl, expect }) {
      await page.goto(kitUrl(baseUrl));
      await page.getByRole("button", { name: "Larger" }).click();
      const near = (a, b) => Math.abs(a - b) <= 2;

      const languageButton = page.getByRole("button", { name: "English — Language" }).first();
      const trigger = await languageButton.boundingBox();
      await languageButton.click();
      const menu = await page.getByRole("menu").boundingBox();
      const viewport = page.viewportSize();
      expect(near(menu.x + menu.width, trigger.x + trigger.width), `menu ends with its trigger: ${JSON.stringify({ menu, trigger })}`);
      expect(menu.x + menu.width <= viewport.width, "menu inside the window");
      await page.keyboard.press("Escape");

      const marker = page.getByRole("button", { name: "What is this?" }).first();
      await marker.hover();
      await page.getByRole("tooltip").waitFor();
      const m = await marker.boundingBox();
      const tip = await page.locator("[data-radix-popper-content-wrapper]").first().boundingBox();
      expect(near(tip.x + tip.width / 2, m.x + m.width / 2), `tooltip centred over its marker: ${JSON.stringify({ tip, m })}`);
      expect(tip.y + tip.height <= m.y, "tooltip above its marker");
    },
  },
  {
    name: "copies an address and opens a help tip",
    async run({ page, baseUrl, expect }) {
      await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: baseUrl });
      await page.goto(kitUrl(baseUrl));
      await page.getByRole("button", { name: "copy" }).first().click();
      await page.getByRole("button", { name: "copied" }).first().waitFor();
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      expect(copied === "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", `clipboard holds the address, got ${copied}`);
      await page.getByRole("button", { name: "copied" }).first().waitFor({ state: "detached", timeout: 3000 });

      await page.getByRole("button", { name: "What is this?" }).first().hover();
      const tip = page.getByRole("tooltip");
      await tip.waitFor();
      expect((await tip.textContent()).includes("Funds held by the wallet"), "tooltip text");
    },
  },
];
