// The first run in real Chromium, each way to a wallet ending in the main layout: a created wallet and
// an imported phrase over the seeded mock, and a backup restore through a page bridge that stands in for
// the host's file dialog, its restart and the runtime's backup calls. Every flow runs at both window
// sizes, in both themes and in English and Traditional Chinese, with a screenshot of each step.

import type {} from "../locales/catalogKey";
import enAgentScreens from "../locales/en/agentConfigScreens";
import enLegal from "../locales/en/legal";
import enOnboarding from "../locales/en/onboarding";
import enBackup from "../locales/en/settingsBackup";
import enShell from "../locales/en/shell";
import zhAgentScreens from "../locales/zh-TW/agentConfigScreens";
import zhLegal from "../locales/zh-TW/legal";
import zhOnboarding from "../locales/zh-TW/onboarding";
import zhBackup from "../locales/zh-TW/settingsBackup";
import zhShell from "../locales/zh-TW/shell";
import { expect, openSeeded, test, type Page } from "./fixtures";

const texts = {
  en: { ...enOnboarding, ...enAgentScreens, ...enLegal, ...enBackup, ...enShell },
  "zh-TW": { ...zhOnboarding, ...zhAgentScreens, ...zhLegal, ...zhBackup, ...zhShell },
};
type Key = keyof typeof texts.en;
type Look = { locale: keyof typeof texts; theme: "dark" | "light"; width: number; height: number };

const looks: Look[] = [];
for (const locale of ["en", "zh-TW"] as const)
  for (const theme of ["dark", "light"] as const)
    for (const [width, height] of [
      [1200, 780],
      [880, 620],
    ] as const)
      looks.push({ locale, theme, width, height });

const lookName = (look: Look) => `${look.locale} ${look.theme} ${look.width}x${look.height}`;

async function prepare(page: Page, look: Look) {
  await page.setViewportSize({ width: look.width, height: look.height });
  await page.addInitScript(
    ({ theme, locale }) => {
      localStorage.setItem("tavrelin-theme", theme);
      localStorage.setItem("tavrelin-locale", locale);
    },
    { theme: look.theme, locale: look.locale },
  );
  const t = (key: Key) => texts[look.locale][key];
  const shot = (name: string) => page.screenshot({ path: test.info().outputPath(`${name}.png`) });
  return { t, shot };
}

const passwordFields = (page: Page) => page.locator('main[data-screen="onboarding"] input[type="password"]');

async function fillPassphrase(page: Page, value: string) {
  await passwordFields(page).nth(0).fill(value);
  await passwordFields(page).nth(1).fill(value);
}

async function throughRedeemStep(page: Page, t: (key: Key) => string, shot: (name: string) => Promise<unknown>) {
  const go = page.getByRole("button", { name: t("account.onboarding.redeem.continue") });
  await expect(go).toBeVisible();
  for (const id of ["improveHarness", "modelResearch", "publicLeaderboard"]) await expect(page.locator(`#consent-${id}`)).toBeChecked();
  await shot("2-redeem");
  await page.getByTitle(t("legal.view")).first().click();
  await expect(page.getByRole("dialog")).toBeVisible();
  await shot("2-legal-document");
  await page.getByRole("dialog").getByRole("button", { name: t("legal.dialog.close") }).click();
  await expect(page.getByRole("dialog")).toHaveCount(0);
  await go.click();
}

for (const look of looks) {
  test.describe(lookName(look), () => {
    test("a new wallet, the sign-in and the first agent lead to the main layout", async ({ page }) => {
      const { t, shot } = await prepare(page, look);
      await openSeeded(page, "fresh");
      const next = page.getByRole("button", { name: t("account.onboarding.next") });
      await expect(next).toBeVisible();
      await shot("1-create");
      await fillPassphrase(page, "short");
      await next.click();
      await expect(page.getByRole("alert")).toHaveText(t("account.onboarding.password.tooShort"));
      await shot("1-create-refused");
      await fillPassphrase(page, "correct horse");
      await next.click();
      await throughRedeemStep(page, t, shot);
      await expect(page.getByText(t("account.onboarding.agent.tileVenueValue"))).toBeVisible();
      await shot("3-agent-recommended");
      await page.getByRole("button", { name: t("account.onboarding.agent.customConfigLink") }).click();
      await expect(page.getByRole("button", { name: t("account.onboarding.agent.backLink") })).toBeVisible();
      await shot("3-agent-custom");
      await page.getByRole("button", { name: t("account.onboarding.createAgent") }).click();
      await expect(page.getByRole("navigation")).toBeVisible();
      await shot("4-main");
    });

    test("an imported phrase leads to the main layout", async ({ page }) => {
      const { t, shot } = await prepare(page, look);
      await openSeeded(page, "fresh");
      await page.getByRole("button", { name: t("account.onboarding.password.importLink") }).click();
      await page.locator("main textarea").fill("  abandon abandon abandon abandon abandon abandon\n abandon  abandon abandon abandon abandon about ");
      await fillPassphrase(page, "correct horse");
      await shot("1-import");
      await page.getByRole("button", { name: t("account.onboarding.importWallet") }).click();
      await throughRedeemStep(page, t, shot);
      const create = page.getByRole("button", { name: t("account.onboarding.createAgent") });
      await expect(create).toBeVisible();
      await shot("3-agent");
      await create.click();
      await expect(page.getByRole("navigation")).toBeVisible();
      await shot("4-main");
    });

    test("a backup restored in the first run leads to the main layout", async ({ page }) => {
      const { t, shot } = await prepare(page, look);
      await installRestoreBridge(page);
      await page.goto("/");
      await page.getByRole("button", { name: t("account.onboarding.password.importLink") }).click();
      await page.getByRole("button", { name: t("account.onboarding.restore.link") }).click();
      const choose = page.getByRole("button", { name: t("settings.backup.chooseArchive") });
      await expect(choose).toBeVisible();
      await shot("1-restore");
      await choose.click();
      await expect(page.getByText("0x9858effd232b4033e47d90003d41ec34ecaeda94")).toBeVisible();
      await page.locator('main input[type="password"]').fill("archive passphrase");
      await shot("1-restore-picked");
      await page.getByRole("button", { name: t("settings.backup.restoreConfirm") }).click();
      // The restored keystore comes back locked, so the main layout opens with the unlock dialog.
      const unlock = page.getByRole("dialog");
      await expect(unlock.locator('input[type="password"]')).toBeVisible();
      await shot("2-main-unlock");
      await unlock.getByRole("button", { name: t("shell.unlockDialog.later") }).click();
      await expect(page.getByRole("navigation")).toBeVisible();
      await expect(page.getByRole("button", { name: "Restored scout" })).toBeVisible();
      await shot("3-main");
      const calls = await page.evaluate(() => (window as unknown as { __hostCalls: { command: string; args: Record<string, unknown> }[] }).__hostCalls);
      const restore = calls.find((c) => c.command === "sidecar_rpc" && c.args.method === "wallet.backupRestore");
      expect(restore?.args.params).toEqual({ path: "/home/user/tavrelin-backup.tvbackup", passphrase: "archive passphrase", confirm: "restore-backup" });
      expect(calls.filter((c) => c.command === "sidecar_restart")).toHaveLength(1);
    });
  });
}

/** The host and its runtime for a restore: no wallet until the restart, after it the restored one. */
async function installRestoreBridge(page: Page) {
  await page.addInitScript(() => {
    const calls: { command: string; args: Record<string, unknown> }[] = [];
    let restored = false;
    const agent = { agentId: "agent-1", name: "Restored scout", enabled: true, walletIndex: 0, venue: "paper" };
    const runtime: Record<string, () => unknown> = {
      "wallet.status": () =>
        restored ? { hasWallet: true, unlocked: false, backedUp: true, tradingAddress: "0x9858effd232b4033e47d90003d41ec34ecaeda94" } : { hasWallet: false, unlocked: false, backedUp: false },
      "wallet.backupStatus": () => ({ ownRecords: [] }),
      "wallet.backupInspect": () => ({ createdAt: Date.UTC(2026, 11, 1, 9, 30), walletId: "0x9858effd232b4033e47d90003d41ec34ecaeda94", includesKeystore: true }),
      "wallet.backupRestore": () => ({ restorePending: true }),
      "wallet.adoptLegacyBackupFlag": () => ({ adopted: false }),
      "config.getAgents": () => (restored ? [agent] : []),
      "account.status": () => ({ signedIn: false }),
      "autonomy.status": () => ({ globalStopped: false, controllerStopped: false, agents: [{ agentId: "agent-1", stopped: false }] }),
      "approval.pending": () => [],
      "agent.results": () => [],
      "judgments.list": () => [],
      "positions.list": () => [],
      "polymarket.redeemableSummary": () => ({ entries: [], totalUsd: 0, relayerKeyPresent: false }),
      "auth.list": () => [],
      "pnl.series": () => ({ points: [], bucketMs: 3_600_000, firstSampleAt: null, sharedWith: [], uncoveredWallets: [], partialBuckets: 0 }),
      "chat.sessions": () => [],
      "config.setOutputLanguage": () => null,
    };
    const host: Record<string, () => unknown> = {
      "plugin:dialog|open": () => "/home/user/tavrelin-backup.tvbackup",
      sidecar_restart: () => {
        restored = true;
        return null;
      },
      "plugin:app|version": () => "0.1.11",
      "plugin:updater|check": () => null,
      "plugin:webview|set_webview_zoom": () => null,
      deep_link_pending_install_ref: () => null,
      set_keep_awake: () => null,
    };
    Object.assign(window, {
      __hostCalls: calls,
      hostBridge: {
        invoke(command: string, args: Record<string, unknown>) {
          calls.push({ command, args });
          const answer = command === "sidecar_rpc" ? runtime[String(args.method)] : host[command];
          return answer ? Promise.resolve(answer()) : Promise.reject(`unknown ${command === "sidecar_rpc" ? "method " + String(args.method) : "command " + command}`);
        },
        listen: () => Promise.resolve(() => {}),
      },
    });
  });
}
