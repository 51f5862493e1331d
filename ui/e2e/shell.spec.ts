// The app shell in real Chromium against the browser build: the start decision, navigation with back,
// the command palette, every locale without raw keys, and both themes.
//
// The main layout is reached through the seeded development page. A page bridge that stands in for the
// host (its runtime relay included, since the mock refuses to answer inside the host) is used only where
// the host alone acts: a runtime that never answers, the updater and keep-awake.

import { test, expect, expectNoRawKeysInEveryLocale, openSeeded, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

const hostAnswers: Record<string, unknown> = {
  "wallet.status": { hasWallet: true, unlocked: true, backedUp: false, tradingAddress: "0x5b1e6a3f0c2d4e8a9b7c6d5e4f3a2b1c0d9e8f7a" },
  "config.getAgents": [
    { agentId: "agent-paper", name: "Paper scout", enabled: true, walletIndex: 0, venue: "paper" },
    { agentId: "agent-live", name: "", enabled: false, walletIndex: 1, venue: "polymarket" },
  ],
  "wallet.adoptLegacyBackupFlag": { adopted: false },
  "approval.pending": [{ id: "ap1" }, { id: "ap2" }],
  "account.status": { signedIn: true, hasApiKey: true, accountAddress: "0x9c0ffee000000000000000000000000000000001" },
  "account.balance": { balanceUusd: 7420000, lots: [] },
  "account.usage": { totals: { calls: 3, inputTokens: 10, outputTokens: 5, costUusd: 1200 } },
  "autonomy.status": { globalStopped: false, controllerStopped: false, agents: [{ agentId: "agent-paper", stopped: false }] },
  "chat.sessions": [],
  "config.setOutputLanguage": null,
};

type HostCall = { command: string; args: Record<string, unknown> };

async function installHostBridge(page: Page, { pending = [] as string[] } = {}) {
  await page.addInitScript(
    ({ answers, pending }) => {
      const calls: HostCall[] = [];
      const host: Record<string, unknown> = {
        "plugin:app|version": "0.1.11",
        "plugin:updater|check": { rid: 1, version: "0.2.0", notes: "" },
        "plugin:webview|set_webview_zoom": null,
        deep_link_pending_install_ref: null,
        set_keep_awake: null,
      };
      const own = (table: object, key: string) => Object.prototype.hasOwnProperty.call(table, key);
      Object.assign(window, {
        __hostCalls: calls,
        hostBridge: {
          invoke(command: string, args: Record<string, unknown>) {
            calls.push({ command, args });
            if (command === "sidecar_rpc") {
              const method = String(args.method);
              if (pending.includes(method)) return new Promise(() => {});
              if (own(answers, method)) return Promise.resolve(answers[method]);
              return Promise.reject(`unknown method ${method}`);
            }
            if (own(host, command)) return Promise.resolve(host[command]);
            return Promise.reject(`unknown command ${command}`);
          },
          listen() {
            return Promise.resolve(() => {});
          },
        },
      });
    },
    { answers: hostAnswers, pending },
  );
}

/** The top bar's title: the first header of the page, above any header a screen has of its own. */
const topBarTitle = (page: Page) => page.locator("header h1").first();

const hostCalls = (page: Page, command: string) =>
  page.evaluate(
    (name) => (window as unknown as { __hostCalls: HostCall[] }).__hostCalls.filter((c) => c.command === name).map((c) => c.args),
    command,
  );

test("the splash stays while the wallet check has no answer", async ({ page, baseURL }) => {
  await installHostBridge(page, { pending: ["wallet.status"] });
  await page.goto("/");
  const splash = page.getByRole("status");
  await expect(splash.getByText("Welcome to")).toBeVisible();
  await page.waitForTimeout(2_000);
  await expect(splash.getByRole("img", { name: "Tavrelin" })).toBeVisible();
  await expect(page.getByRole("navigation"), "no main layout yet").toHaveCount(0);
  // The page's security policy allows only its own files: no inline script, no data: pictures.
  const sources = await page.evaluate(() => ({
    inline: [...document.scripts].filter((s) => !s.src).length,
    external: [...document.querySelectorAll<HTMLScriptElement | HTMLImageElement | HTMLLinkElement>("script[src], img[src], link[href]")].map(
      (e) => ("src" in e && e.src) || ("href" in e && e.href) || "",
    ),
  }));
  expect(sources.inline, "no inline script").toBe(0);
  for (const url of sources.external) expect(url.startsWith(baseURL!), `${url} is one of the page's own files`).toBe(true);
});

for (const [what, open] of [
  ["the plain browser build", (page: Page) => page.goto("/")],
  ["the fresh seed", (page: Page) => openSeeded(page, "fresh")],
] as const) {
  test(`${what} has no wallet and shows the onboarding`, async ({ page }) => {
    await open(page);
    await expect(page.locator('[data-screen="onboarding"]')).toBeVisible();
    await expect(page.getByRole("img", { name: "Step 1 of 3" })).toBeVisible();
    await expect(page.getByRole("navigation"), "no sidebar while onboarding").toHaveCount(0);
    await expectSoundScreen(page, "the onboarding");
  });
}

test("a wallet shows the main layout; navigation, back and the palette", async ({ page }) => {
  await openSeeded(page, "wallet");
  const title = topBarTitle(page);
  const nav = page.getByRole("navigation");
  await expect(title).toHaveText("Dashboard");
  await expect(nav.getByRole("button", { name: "Paper scout" })).toBeVisible();
  await expect(nav.getByRole("button", { name: "agent-live" }), "an agent without a name shows its id").toBeVisible();
  await expect(page.getByText("Back up your recovery phrase"), "a backed-up wallet asks for no backup").toHaveCount(0);
  await expect(page.getByRole("button", { name: "Profile" })).toBeVisible();

  await nav.getByRole("button", { name: "Paper scout" }).click();
  await expect(title, "the top bar shows the agent's name").toHaveText("Paper scout");
  await page.getByRole("button", { name: "Back", exact: true }).click();
  await expect(title, "back lands on the agents list").toHaveText("Agents");

  await page.keyboard.press("Control+k");
  const palette = page.getByRole("dialog", { name: "Command palette" });
  await expect(palette).toBeVisible();
  const box = (await palette.boundingBox())!;
  expect(Math.abs(box.x + box.width / 2 - 600), "the palette is centred").toBeLessThan(2);
  await page.keyboard.type("settings");
  await expect(palette.getByRole("option"), "typing narrows the list to one command").toHaveCount(1);
  await page.keyboard.press("Enter");
  await expect(palette).toBeHidden();
  await expect(title, "the command ran").toHaveText("Settings · Account");
  await page.keyboard.press("Control+k");
  await expect(palette).toBeVisible();
  await page.keyboard.press("Control+k");
  await expect(palette).toBeHidden();
});

test("a busy start: every agent, the approval badge, the back-up card and the credit banner, painted", async ({ page }) => {
  await openSeeded(page, "busy");
  const nav = page.getByRole("navigation");
  for (const name of ["Macro watcher", "Paper practice", "Sports desk", "Night owl", "Draft idea"]) {
    await expect(nav.getByRole("button", { name })).toBeVisible();
  }
  await expect(nav.getByRole("button", { name: /^Dashboard\s*[1-9]/ }), "the approval badge on Dashboard").toBeVisible();
  await expect(page.getByText("You are out of credit.")).toBeVisible();
  // Theme colours are CSS variables: a utility that the style sheet never generated leaves these unpainted.
  await expect(page.locator('[data-dot="idle"]').first(), "a stopped agent's dot is grey").not.toHaveCSS("background-color", "rgba(0, 0, 0, 0)");
  const card = nav.locator("div").filter({ hasText: /^⚠/ }).first();
  await expect(card).toContainText("Back up your recovery phrase");
  const cardColours = await card.evaluate((e) => {
    const style = getComputedStyle(e);
    return { border: style.borderTopColor, text: style.color };
  });
  expect(cardColours.border, "the back-up card has its warning border").not.toBe(cardColours.text);
});

test("every locale and both themes, without raw keys", async ({ page }) => {
  await openSeeded(page, "busy");
  await expect(page.getByRole("button", { name: "Macro watcher" })).toBeVisible();
  const html = page.locator("html");
  await expect(html).toHaveAttribute("data-theme", "light");

  const palette = page.getByRole("dialog");
  const dashboard = { en: "Dashboard", "zh-TW": "儀表板", vi: "Bảng điều khiển", id: "Dasbor", ms: "Papan pemuka" };
  await expectNoRawKeysInEveryLocale(page, {
    show: async (_, locale) => {
      await expect(topBarTitle(page)).toHaveText(dashboard[locale]);
      await page.keyboard.press("Control+k");
      await expect(palette).toBeVisible();
    },
    hide: async () => {
      await page.keyboard.press("Escape");
      await expect(palette).toBeHidden();
    },
  });

  await page.getByRole("button", { name: "Switch light or dark theme" }).click();
  await expect(html).toHaveAttribute("data-theme", "dark");
  expect(await page.evaluate(() => localStorage.getItem("tavrelin-theme"))).toBe("dark");
});

test("inside the host: the update banner in every locale, and keep-awake starts off", async ({ page }) => {
  await installHostBridge(page);
  await page.goto("/");
  await expect(page.getByRole("button", { name: "Paper scout" })).toBeVisible();
  await expect(page.getByText("is available.")).toBeVisible();
  await expectNoRawKeysInEveryLocale(page);
  const keepAwake = (await hostCalls(page, "set_keep_awake")).map((args) => args.enabled);
  expect(keepAwake[0], "keep-awake starts with false").toBe(false);
});
