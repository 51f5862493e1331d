// The app shell in real Chromium against the browser build: the start decision, navigation with back,
// the command palette, every locale without raw keys, and both themes.
//
// The plain browser build runs on the mock runtime, which starts without a wallet, so it shows the
// onboarding. The main layout is reached the way the desktop host reaches it: a page bridge defined
// before the page loads answers the runtime calls with a wallet and two agents.

const rawKeyPattern = /\b(shell|components|common|chat|wallet|settings)\.[a-zA-Z]+\.[a-zA-Z.]+\b/;

const hostAnswers = {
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

async function installHostBridge(page, { pending = [] } = {}) {
  await page.addInitScript(({ answers, pending }) => {
    const calls = [];
    window.__hostCalls = calls;
    window.hostBridge = {
      invoke(command, args) {
        calls.push({ command, args });
        if (command === "sidecar_rpc") {
          if (pending.includes(args.method)) return new Promise(() => {});
          if (Object.prototype.hasOwnProperty.call(answers, args.method)) return Promise.resolve(answers[args.method]);
          return Promise.reject(`unknown method ${args.method}`);
        }
        const host = {
          "plugin:app|version": "0.1.11",
          "plugin:updater|check": { rid: 1, version: "0.2.0", notes: "" },
          "plugin:webview|set_webview_zoom": null,
          deep_link_pending_install_ref: null,
          set_keep_awake: null,
        };
        if (Object.prototype.hasOwnProperty.call(host, command)) return Promise.resolve(host[command]);
        return Promise.reject(`unknown command ${command}`);
      },
      listen() {
        return Promise.resolve(() => {});
      },
    };
  }, { answers: hostAnswers, pending });
}

async function bodyText(page) {
  return page.evaluate(() => document.body.innerText);
}

export const tests = [
  {
    name: "the splash stays while the wallet check has no answer",
    async run({ page, baseUrl, screenshot, expect }) {
      await installHostBridge(page, { pending: ["wallet.status"] });
      await page.goto(`${baseUrl}/`);
      const splash = page.getByRole("status");
      await splash.getByText("Welcome to").waitFor();
      await page.waitForTimeout(2_000);
      expect(await splash.getByRole("img", { name: "Tavrelin" }).isVisible(), "the logo picture shows");
      expect(!(await page.getByRole("navigation").count()), "no main layout yet");
      // The page's security policy allows only its own files: no inline script, no data: pictures.
      const sources = await page.evaluate(() => ({
        inline: [...document.scripts].filter((s) => !s.src).length,
        external: [...document.querySelectorAll("script[src], img[src], link[href]")].map((e) => e.src || e.href),
      }));
      expect(sources.inline === 0, "no inline script");
      expect(sources.external.every((url) => url.startsWith(baseUrl)), `only own files: ${sources.external.join(", ")}`);
      await screenshot("shell-splash");
    },
  },
  {
    name: "browser build with the mock: no wallet shows the onboarding",
    async run({ page, baseUrl, screenshot, expect }) {
      await page.goto(`${baseUrl}/`);
      await page.locator('[data-placeholder="onboarding"]').waitFor();
      await page.getByRole("heading", { name: "Getting started" }).waitFor();
      expect(!(await page.getByRole("navigation").count()), "no sidebar while onboarding");
      expect(!rawKeyPattern.test(await bodyText(page)), "no raw keys on the onboarding");
      await screenshot("shell-onboarding");
    },
  },
  {
    name: "a wallet shows the main layout; navigation, back and the palette",
    async run({ page, baseUrl, screenshot, expect }) {
      await installHostBridge(page);
      await page.goto(`${baseUrl}/`);
      const title = page.locator("header h1");
      await page.getByRole("heading", { name: "Dashboard" }).waitFor();
      await page.getByRole("button", { name: "Paper scout" }).waitFor();
      expect((await page.getByRole("button", { name: /^Dashboard\s*2/ }).count()) === 1, "approval badge on Dashboard");
      await page.getByText("Back up your recovery phrase").waitFor();
      await page.getByRole("button", { name: "Profile" }).waitFor();
      // Theme colours are CSS variables: a utility that the style sheet never generated leaves these unpainted.
      const painted = await page.evaluate(() => {
        const dot = getComputedStyle(document.querySelector('[data-dot="idle"]'));
        const card = [...document.querySelectorAll("nav div")].find((e) => e.textContent.startsWith("⚠"));
        const cardStyle = getComputedStyle(card);
        return { dot: dot.backgroundColor, cardBorder: cardStyle.borderTopColor, cardText: cardStyle.color };
      });
      expect(painted.dot !== "rgba(0, 0, 0, 0)", `the stopped agent's dot is grey, got ${painted.dot}`);
      expect(painted.cardBorder !== painted.cardText, `the back-up card has its warning border, got ${JSON.stringify(painted)}`);

      await page.getByRole("button", { name: "Paper scout" }).click();
      await page.locator('[data-placeholder="agent-workspace"][data-detail="agent-paper"]').waitFor();
      expect((await title.textContent()) === "Paper scout", "top bar shows the agent's name");
      await page.getByRole("button", { name: "Back", exact: true }).click();
      await page.locator('[data-placeholder="agents"]').waitFor();
      expect((await title.textContent()) === "Agents", "back lands on the agents list");

      await page.keyboard.press("Control+k");
      const palette = page.getByRole("dialog", { name: "Command palette" });
      await palette.waitFor();
      const box = await palette.boundingBox();
      expect(box && Math.abs(box.x + box.width / 2 - 600) < 2, `the palette is centred, got ${JSON.stringify(box)}`);
      await page.waitForTimeout(300);
      await screenshot("shell-palette-light");
      await page.keyboard.type("settings");
      expect((await palette.getByRole("option").count()) === 1, "typing narrows the list to one command");
      await page.keyboard.press("Enter");
      await palette.waitFor({ state: "detached" });
      await page.locator('[data-placeholder="settings"][data-detail="account"]').waitFor();
      expect((await title.textContent()) === "Settings · Account", "the command ran");
      await page.keyboard.press("Control+k");
      await palette.waitFor();
      await page.keyboard.press("Control+k");
      await palette.waitFor({ state: "detached" });

      const keepAwake = await page.evaluate(() => window.__hostCalls.filter((c) => c.command === "set_keep_awake").map((c) => c.args.enabled));
      expect(keepAwake[0] === false, `keep-awake starts with false, got ${JSON.stringify(keepAwake)}`);
    },
  },
  {
    name: "every locale and both themes, without raw keys",
    async run({ page, baseUrl, screenshot, expect }) {
      await installHostBridge(page);
      await page.goto(`${baseUrl}/`);
      await page.getByRole("button", { name: "Paper scout" }).waitFor();
      await page.getByText("is available.").waitFor();
      expect((await page.getAttribute("html", "data-theme")) === "light", "light theme first");
      await screenshot("shell-main-light");

      const locales = [
        ["繁體中文", "儀表板"],
        ["Tiếng Việt", "Bảng điều khiển"],
        ["Bahasa Indonesia", "Dasbor"],
        ["Bahasa Melayu", "Papan pemuka"],
        ["English", "Dashboard"],
      ];
      for (const [label, dashboard] of locales) {
        await page.locator("header").getByRole("button", { name: /—/ }).click();
        await page.getByRole("menuitemradio", { name: label }).click();
        await page.locator("header h1", { hasText: dashboard }).waitFor();
        await page.keyboard.press("Control+k");
        await page.getByRole("dialog").waitFor();
        const text = await bodyText(page);
        expect(!rawKeyPattern.test(text), `no raw keys in ${label}: ${text.match(rawKeyPattern)?.[0]}`);
        if (label === "Tiếng Việt") {
          await page.waitForTimeout(300);
          await screenshot("shell-palette-vi");
        }
        await page.keyboard.press("Escape");
        await page.getByRole("dialog").waitFor({ state: "detached" });
      }

      await page.getByRole("button", { name: "Switch light or dark theme" }).click();
      expect((await page.getAttribute("html", "data-theme")) === "dark", "dark theme after the toggle");
      expect((await page.evaluate(() => localStorage.getItem("tavrelin-theme"))) === "dark", "theme stored");
      // Colours ease over 0.15 s; let them settle before the picture.
      await page.waitForTimeout(400);
      await screenshot("shell-main-dark");
      await page.keyboard.press("Control+k");
      await page.getByRole("dialog").waitFor();
      await page.waitForTimeout(400);
      await screenshot("shell-palette-dark");
    },
  },
];
