// The shared fixture and helpers themselves: a check that never fails would pass every screen. The first
// three tests are expected to fail (`test.fail()`); the report marks them ✘ and counts them as passed.

import { test, expect, expectNoRawKeys } from "./fixtures";

test.describe("a page that reports a problem fails its test", () => {
  for (const [what, script] of [
    ["a console error", "console.error('boom')"],
    ["an uncaught error", "setTimeout(() => { throw new Error('boom'); })"],
    ["an unhandled rejection", "Promise.reject(new Error('boom'))"],
  ] as const) {
    test(what, async ({ page }) => {
      test.fail();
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
