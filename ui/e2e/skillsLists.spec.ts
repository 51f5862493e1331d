// The skills panel over a registry of a hundred thousand entries and a library of twenty thousand (the
// `skills` seed): both lists mount only the rows near the screen, so the page's nodes and memory stay
// those of a screenful however long the lists are.

import { test, expect, type Page } from "./fixtures";
import { skillsCatalogueSize, skillsLibrarySize } from "../runtime-client/mock/seeds";

/** More than one screenful of rows, far fewer than a list drawn whole (several nodes per row). */
const nodeBound = 4_000;
/** The seeded records themselves take tens of megabytes; a list drawn whole took gigabytes. */
const heapBoundBytes = 400 * 1024 * 1024;

async function pageCost(page: Page) {
  const session = await page.context().newCDPSession(page);
  await session.send("HeapProfiler.collectGarbage");
  const { usedSize } = (await session.send("Runtime.getHeapUsage")) as { usedSize: number };
  await session.detach();
  const nodes = await page.evaluate(() => document.getElementsByTagName("*").length);
  return { nodes, heap: usedSize };
}

async function expectBounded(page: Page, where: string) {
  const cost = await pageCost(page);
  test.info().annotations.push({ type: where, description: `${cost.nodes} elements, ${(cost.heap / 2 ** 20).toFixed(0)} MiB heap` });
  expect(cost.nodes, `${where}: element count`).toBeLessThan(nodeBound);
  expect(cost.heap, `${where}: JavaScript heap in use`).toBeLessThan(heapBoundBytes);
}

test("the marketplace and installed lists stay bounded with 100,000 and 20,000 skills", async ({ page }) => {
  await page.setViewportSize({ width: 1200, height: 780 });
  await page.goto("/app/dev/seeded.html?seed=skills&route=settings:skills");
  const market = page.getByRole("list", { name: "Marketplace" });
  await expect(market.getByText("Market signal 1", { exact: true })).toBeVisible({ timeout: 60_000 });
  await expect(market.getByRole("listitem").first()).toHaveAttribute("aria-setsize", String(skillsCatalogueSize));
  await expectBounded(page, "marketplace at the top");
  // The seeded title with a right-to-left override is shown without it, isolated from its neighbours.
  const hostile = market.getByText("Market signal 3 reversed", { exact: true });
  await expect(hostile).toBeVisible();
  expect(await hostile.evaluate((element) => [element.tagName, element.textContent])).toEqual(["BDI", "Market signal 3 reversed"]);

  // To the end of the list: the last entry is reachable, and the rows that scrolled away are let go.
  await market.evaluate((list) => {
    let node: HTMLElement | null = list.parentElement;
    while (node && !/(auto|scroll)/.test(getComputedStyle(node).overflowY)) node = node.parentElement;
    node!.scrollTop = node!.scrollHeight;
  });
  await expect(market.getByText(`Market signal ${skillsCatalogueSize}`, { exact: true })).toBeVisible();
  await expect(market.getByText("Market signal 1", { exact: true })).toHaveCount(0);
  await expectBounded(page, "marketplace at the end");

  // A search narrows the list at once and keeps it windowed.
  await page.getByRole("searchbox").fill("signal 99999");
  await expect(market.getByText("Market signal 99999", { exact: true })).toBeVisible();
  await expect(market.getByRole("listitem")).toHaveCount(1);
  await page.getByRole("searchbox").fill("");

  await page.getByRole("button", { name: /^Installed \d+$/ }).click();
  const installed = page.getByRole("list", { name: "Skills", exact: true });
  await expect(installed.getByRole("listitem").first()).toBeVisible();
  const size = Number(await installed.getByRole("listitem").first().getAttribute("aria-setsize"));
  expect(size, "the official skills and every seeded user skill").toBeGreaterThan(skillsLibrarySize);
  await expectBounded(page, "installed library");
});
