// What every end-to-end spec imports instead of "@playwright/test":
//
//   import { test, expect, expectNoRawKeysInEveryLocale } from "./fixtures";
//
// - `test` fails a test on any uncaught page error or console error in any of its pages, and on any
//   request to a host other than the app's own. A spec that provokes an expected console error names it:
//   `test.use({ allowedConsoleErrors: [/text of it/] })`. `problemsSoFar(page)` lists what was caught so far.
// - `openSeeded(page, "busy")` opens the whole application over the mock started in a named state:
//   "fresh" (a fresh install, nothing at all: the onboarding), "fixtures" (the mock's own start: its
//   fixture agents and records, no wallet), "wallet" (an unlocked, backed-up wallet and two agents, signed in)
//   or "busy" (five agents, chats, approvals, runs, positions, no backup yet, credit below zero). Reach
//   the main layout this way; fake the host with a page bridge only for what the host alone does.
// - `expectNoRawKeys(page)` fails when the page (its text, accessible names, titles, placeholders) shows a
//   catalogue key instead of its text; `expectNoRawKeysInEveryLocale(page, { show })` switches through
//   every locale with the language menu, calls `show` after each switch to bring up what the check should
//   see (a dialog, a menu), checks, and ends in the locale it started in.

import { test as base, expect, type BrowserContext, type Page } from "@playwright/test";
import type { SeedName } from "../runtime-client/mock/seeds";
import { locales, type Locale } from "../kit/i18n/locales";
import { catalogueOf } from "./catalogue";

export { expect };
export type { SeedName };
export type { Page, Locator } from "@playwright/test";

type Options = {
  /** Console errors this spec expects; any other console error fails the test. */
  allowedConsoleErrors: RegExp[];
};

const problemsByContext = new WeakMap<BrowserContext, string[]>();

/** What the pages of this page's context logged, threw or asked of another host so far. */
export function problemsSoFar(page: Page): readonly string[] {
  return problemsByContext.get(page.context()) ?? [];
}

export const test = base.extend<Options>({
  allowedConsoleErrors: [[], { option: true }],
  context: async ({ context, allowedConsoleErrors, baseURL }, use) => {
    const problems: string[] = [];
    problemsByContext.set(context, problems);
    context.on("weberror", (error) => problems.push(`uncaught page error: ${error.error().message}`));
    context.on("console", (message) => {
      if (message.type() !== "error") return;
      const text = message.text();
      const where = message.location().url;
      // The browser asks for a favicon on its own; the pages have none.
      if (new URL(where || "about:blank").pathname === "/favicon.ico") return;
      if (allowedConsoleErrors.some((pattern) => pattern.test(text))) return;
      problems.push(`console error: ${text}${where ? ` (${where})` : ""}`);
    });
    // The app reaches nothing but its own files: the runtime and every outside service sit behind the host.
    const ownOrigin = baseURL ? new URL(baseURL).origin : undefined;
    context.on("request", (request) => {
      const url = new URL(request.url());
      if (!["http:", "https:", "ws:", "wss:"].includes(url.protocol) || url.origin === ownOrigin) return;
      problems.push(`request to another host: ${request.method()} ${url.origin}${url.pathname}`);
    });
    await use(context);
    expect(problems, "the pages logged no error, threw nothing uncaught and reached no other host").toEqual([]);
  },
});

/** Opens the application on the development page that starts the mock in the named state. */
export async function openSeeded(page: Page, seed: SeedName): Promise<void> {
  await page.goto(`/app/dev/seeded.html?seed=${seed}`);
  await expect(page.locator("#root")).not.toBeEmpty();
}

// ---- raw catalogue keys ----------------------------------------------------------------------------

let rawKeyPatternCache: Promise<RegExp> | undefined;

/** Any dotted key under a namespace the catalogues use ("shell.", "common.", …). */
function rawKeyPattern(): Promise<RegExp> {
  rawKeyPatternCache ??= (async () => {
    const namespaces = new Set(Object.keys(await catalogueOf("en")).map((key) => key.split(".")[0]!));
    const names = [...namespaces].sort().join("|");
    return new RegExp(`\\b(?:${names})(?:\\.[a-z][A-Za-z0-9]*)+(?:_one|_other)?\\b`);
  })();
  return rawKeyPatternCache;
}

/** Everything a user reads or hears on the page: its text and the texts of accessible attributes. */
export function readableTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const texts = [document.body.innerText];
    const attributes = ["aria-label", "aria-description", "title", "placeholder", "alt"];
    for (const element of document.querySelectorAll(attributes.map((a) => `[${a}]`).join(","))) {
      for (const name of attributes) {
        const value = element.getAttribute(name);
        if (value) texts.push(value);
      }
    }
    return texts;
  });
}

/** The catalogue keys the page shows instead of their texts. */
export async function rawKeysOn(page: Page): Promise<string[]> {
  const pattern = await rawKeyPattern();
  return (await readableTexts(page)).flatMap((text) => text.match(pattern)?.[0] ?? []);
}

/** Fails when the page shows a catalogue key instead of its text. */
export async function expectNoRawKeys(page: Page, where = "the page"): Promise<void> {
  expect(await rawKeysOn(page), `raw catalogue keys on ${where}`).toEqual([]);
}

function languageButton(page: Page, locale: Locale) {
  const label = locales.find((l) => l.id === locale)!.label;
  return page.getByRole("button", { name: new RegExp(`^${label} — `) }).first();
}

async function currentLocaleOf(page: Page): Promise<Locale> {
  for (const { id } of locales) if (await languageButton(page, id).isVisible()) return id;
  throw new Error("no language menu on the page");
}

/** Switches the page's locale through its language menu and waits until the menu shows the new one. */
export async function switchLocale(page: Page, to: Locale): Promise<void> {
  const from = await currentLocaleOf(page);
  if (from === to) return;
  await languageButton(page, from).click();
  await page.getByRole("menuitemradio", { name: locales.find((l) => l.id === to)!.label }).click();
  await expect(languageButton(page, to)).toBeVisible();
}

export type EveryLocaleOptions = {
  /** Brings up what the check should also see in each locale; it may leave it open. */
  show?: (page: Page, locale: Locale) => Promise<void>;
  /** Closes what `show` opened, so the language menu can be reached again. */
  hide?: (page: Page, locale: Locale) => Promise<void>;
};

/**
 * Checks the page for raw keys in every locale and ends in the locale it started in. Five passes over a
 * screen take a while on a busy machine, so the calling test gets the longer time-out of a slow test.
 */
export async function expectNoRawKeysInEveryLocale(page: Page, options: EveryLocaleOptions = {}): Promise<void> {
  test.slow();
  const start = await currentLocaleOf(page);
  const order = [...locales.map((l) => l.id).filter((id) => id !== start), start];
  for (const locale of order) {
    await switchLocale(page, locale);
    await options.show?.(page, locale);
    await expectNoRawKeys(page, `the page in ${locale}`);
    await options.hide?.(page, locale);
  }
}
