// A name another client of the runtime stored at 5,000 characters (no field here lets one type it): an
// agent's name, a thread's title, a credential's label, a research source's id, a skill's name and
// description, a topic tag. Every screen that shows one keeps it inside its box, cut or wrapped, and never
// pushes the screen sideways.

import { test, expect, type Page } from "./fixtures";

const longName = `${"Long name ".repeat(499)}Long name!`;
const marker = "Long name Long name";

/** Every element showing the long name, with the part of it that its clipping boxes leave in view. */
async function shownBoxes(page: Page) {
  return page.evaluate((text) => {
    const boxes: { where: string; right: number; height: number }[] = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const seen = new Set<Element>();
    while (walker.nextNode()) {
      const element = walker.currentNode.parentElement;
      if (!element || seen.has(element) || !walker.currentNode.textContent?.includes(text)) continue;
      seen.add(element);
      let { left, top, right, bottom } = element.getBoundingClientRect();
      for (let up = element.parentElement; up; up = up.parentElement) {
        const style = getComputedStyle(up);
        if (style.overflowX === "visible" && style.overflowY === "visible") continue;
        const clip = up.getBoundingClientRect();
        left = Math.max(left, clip.left);
        top = Math.max(top, clip.top);
        right = Math.min(right, clip.right);
        bottom = Math.min(bottom, clip.bottom);
      }
      if (right <= left || bottom <= top) continue;
      const where = [element.tagName, element.parentElement?.tagName, element.closest("[data-screen]")?.getAttribute("data-screen")].join("<");
      boxes.push({ where, right, height: bottom - top });
    }
    const main = document.querySelector("main");
    return { boxes, mainOverflow: main ? main.scrollWidth - main.clientWidth : 0 };
  }, marker);
}

async function expectNameKeptInItsBox(page: Page, where: string) {
  const { width } = page.viewportSize()!;
  const { boxes, mainOverflow } = await shownBoxes(page);
  expect(boxes.length, `${where} shows the name`).toBeGreaterThan(0);
  for (const box of boxes) {
    expect(box.right, `${where}: ${box.where} ends inside the window`).toBeLessThanOrEqual(width + 0.5);
    // Cut to a line or wrapped a little; the whole name wrapped would be thousands of pixels tall.
    expect(box.height, `${where}: ${box.where} stays a few lines high`).toBeLessThan(120);
  }
  // Polled: the chart takes its width a moment after the screen, and is wider until then.
  if (mainOverflow > 1) {
    await expect.poll(async () => (await shownBoxes(page)).mainOverflow, { message: `${where} does not scroll sideways` }).toBeLessThanOrEqual(1);
  }
}

const clickButton = (page: Page, name: string | RegExp) => page.getByRole("button", { name, exact: typeof name === "string" }).first().click();
const openSettingsPanel = async (page: Page, panel: string) => {
  await clickButton(page, "Settings");
  await clickButton(page, panel);
};

const places: { where: string; show: (page: Page) => Promise<void> }[] = [
  { where: "the dashboard with its approvals and the sidebar", show: async () => undefined },
  { where: "the agents list", show: (page) => clickButton(page, "Agents") },
  { where: "the agent's workspace", show: (page) => page.getByRole("navigation", { name: "Tavrelin" }).getByRole("button", { name: marker }).first().click() },
  { where: "the chat list", show: (page) => clickButton(page, /^Chats/) },
  { where: "the chat thread's heading", show: (page) => page.getByRole("main").getByRole("button", { name: marker }).first().click() },
  {
    where: "the agent form's topics, research sources and skills",
    show: async (page) => {
      await page.getByRole("navigation", { name: "Tavrelin" }).getByRole("button", { name: marker }).first().click();
      await page.getByRole("tab", { name: "Config" }).click();
      await page.getByRole("switch", { name: marker }).first().scrollIntoViewIfNeeded();
    },
  },
  { where: "settings → model providers' accounts", show: (page) => openSettingsPanel(page, "Model providers") },
  {
    where: "settings → installed skills",
    show: async (page) => {
      await openSettingsPanel(page, "Skills");
      await clickButton(page, /^Installed/);
      // The installed list draws only the rows in view; the long one is last.
      await expect(async () => {
        await page.getByRole("main").evaluate((main) => main.scrollTo(0, main.scrollHeight));
        await expect(page.getByRole("main").getByText(marker).first()).toBeVisible({ timeout: 1000 });
      }).toPass();
    },
  },
  {
    where: "the install preview of a skill in a folder with a long name",
    show: async (page) => {
      await clickButton(page, "Add from folder");
      await page.getByRole("textbox", { name: "/Users/you/skills/my-skill" }).fill(`/home/me/skills/${longName}`);
      await clickButton(page, "Preview");
      await expect(page.getByRole("dialog")).toBeVisible();
    },
  },
  {
    where: "the command palette",
    show: async (page) => {
      await page.keyboard.press("Escape");
      await page.keyboard.press("Control+k");
      await page.getByRole("dialog").getByRole("combobox").fill("Long name");
    },
  },
];

test.describe("a 5,000-character name", () => {
  test.use({ viewport: { width: 880, height: 620 } });

  test("stays inside its box on every screen that shows it", async ({ page }) => {
    await page.goto("/app/dev/seeded.html?seed=busy&route=run");
    await page.waitForFunction(() => "tavrelinSeededMock" in window);
    await page.evaluate((long) => {
      type Mock = {
        state: {
          agents: { agents: { agentId: string; name?: string; strategy?: { params?: Record<string, unknown> } }[] };
          chat: { threads: { title?: string | null }[] };
          models: { credentials: { label: string }[] };
          skills: { userSkills: Record<string, unknown>[]; sources: { sources: { id: string }[] } };
        };
      };
      const { state } = (window as unknown as { tavrelinSeededMock: Mock }).tavrelinSeededMock;
      const agent = state.agents.agents.find((candidate) => candidate.agentId === "agent-macro")!;
      agent.name = long;
      agent.strategy = { ...agent.strategy, params: { ...agent.strategy?.params, discoverySubTags: long } };
      for (const thread of state.chat.threads) if (thread.title === "June rate cut") thread.title = long;
      for (const credential of state.models.credentials) credential.label = long;
      state.skills.sources.sources.push({ id: long, kind: "search", enabled: true, provider: "brave", hasApiKey: false } as { id: string });
      state.skills.userSkills.push({ name: long, description: long, version: "0.0.1", eligible: true, source: "user" });
    }, longName);
    // The sidebar takes the new name at its next poll.
    await expect(page.getByRole("navigation", { name: "Tavrelin" }).getByRole("button", { name: marker }).first()).toBeVisible({ timeout: 20_000 });
    for (const place of places) {
      await test.step(place.where, async () => {
        await place.show(page);
        await expect(page.getByText(marker, { exact: false }).first()).toBeVisible();
        await expectNameKeptInItsBox(page, place.where);
      });
    }
  });
});
