// The shared fixture and helpers themselves: a check that never fails would pass every screen. The first
// four tests are expected to fail (`test.fail()`); the report marks them ✘ and counts them as passed.

import { test, expect, expectNoRawKeys } from "./fixtures";
import { screenFaults } from "./screenCheck";

test.describe("a page that reports a problem fails its test", () => {
  for (const [what, script] of [
    ["a console error", "console.error('boom')"],
    ["an uncaught error", "setTimeout(() => { throw new Error('boom'); })"],
    ["an unhandled rejection", "Promise.reject(new Error('boom'))"],
    ["a request to another host", "fetch('https://elsewhere.invalid/track', { mode: 'no-cors' }).catch(() => {})"],
  ] as const) {
    test(what, async ({ page }) => {
      test.fail();
      // Answered in place, so the request itself is the only fault (no failed load is logged).
      await page.route("https://elsewhere.invalid/**", (route) => route.fulfill({ status: 204 }));
      await page.setContent(`<p>page</p><script>${script}</script>`);
      await page.waitForTimeout(200);
    });
  }
});

test.describe("an allowed console error", () => {
  test.use({ allowedConsoleErrors: [/expected refusal/] });
  test("passes", async ({ page }) => {
    await page.setContent("<script>console.error('an expected refusal'); console.log('chatter')</script>");
    await page.waitForTimeout(200);
  });
});

test("raw keys are found in text and in accessible names; translated texts and look-alikes are not", async ({ page }) => {
  await page.setContent('<p>Dashboard · example.com · v0.1.11 · e.g. this</p><button aria-label="Close">x</button>');
  await expectNoRawKeys(page);

  for (const html of ["<p>Open shell.nav.dashboard now</p>", '<button aria-label="common.retry">↻</button>', '<input placeholder="common.loading">']) {
    await page.setContent(html);
    await expect(expectNoRawKeys(page), html).rejects.toThrow(/raw catalogue keys/);
  }
});

test("the screen check passes a sound screen and names each fault of a broken one", async ({ page }) => {
  await page.setContent('<h1>Dashboard</h1><button aria-label="Close">×</button><p>of 2 declared · 3 agents</p><input aria-label="Name">');
  expect(await screenFaults(page)).toEqual([]);

  for (const [html, fault] of [
    ["<button></button>", /^no name: - button/],
    ['<h2> </h2><p>text</p>', /^no name: - heading \[level=2\]/],
    ['<button><svg width="8" height="8"></svg></button>', /^no name: - button/],
    ["<input>", /^no name: - textbox/],
    ["<p>Sell {shares} shares</p>", /^broken text "\{shares\}"/],
    ["<p>value undefined</p>", /^broken text "undefined"/],
    ["<p>NaN%</p>", /^broken text "NaN"/],
    ["<p>[object Object]</p>", /^broken text "\[object Object\]"/],
    ["<p>Open shell.nav.dashboard now</p>", /^raw catalogue key: shell\.nav\.dashboard/],
    ["<p>Tavrelin 的這個部分尚未完成。</p>", /not built yet/],
    ['<div data-placeholder="markets">soon</div>', /placeholder screen/],
  ] as const) {
    await page.setContent(html);
    expect((await screenFaults(page)).join("\n"), html).toMatch(fault);
  }
});
