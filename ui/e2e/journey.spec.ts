// A new user's first hour in the browser build, end to end over the mock runtime, the way a person goes
// through it: the onboarding from no wallet, the main layout, a chat with the first agent (a streamed
// reply, an approval, a question), the dashboard, the agent's workspace, the settings and a reload.
// Every step passes the screen check and leaves a screenshot in the test's results. It runs at the
// usual window size, at the smallest one, and once dark in Traditional Chinese.
//
// What only the desktop host does (a backup archive written through its file dialog, quitting and
// starting again with the runtime's state kept) is left out: the browser's mock keeps its state in the
// page, so a reload starts it afresh.

import { mockReplyPieces } from "../runtime-client/mock/chatTurn";
import { mockRecoveryPhrase } from "../runtime-client/mock/walletFixtures";
import type { Locale } from "../kit/i18n/locales";
import { translatorFor } from "./catalogue";
import { expect, openSeeded, test, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

type Theme = "light" | "dark";
type Look = { locale: Locale; theme: Theme; width: number; height: number };

const looks: Look[] = [
  { locale: "en", theme: "light", width: 1200, height: 780 },
  { locale: "en", theme: "light", width: 880, height: 620 },
  { locale: "zh-TW", theme: "dark", width: 1200, height: 780 },
];

const passphrase = "first hour passphrase";
const agentId = "agent-1";

const escaped = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const slug = (text: string) => text.replace(/[^A-Za-z0-9]+/g, "-").replace(/^-|-$/g, "").toLowerCase();
const mockReply = (text: string) => mockReplyPieces(text).join("");
/** A catalogue text whose placeholders were left unfilled, as a pattern that takes any value for them. */

for (const look of looks) {
  test(`a new user's first hour, ${look.locale} ${look.theme} ${look.width}x${look.height}`, async ({ page }, testInfo) => {
    // Seventeen steps, each screen checked and photographed, on a machine shared with builds.
    test.slow();
    const t = await translatorFor(look.locale);
    const other: Locale = look.locale === "zh-TW" ? "en" : "zh-TW";
    const otherTheme: Theme = look.theme === "dark" ? "light" : "dark";
    const tOther = await translatorFor(other);
    await page.setViewportSize({ width: look.width, height: look.height });
    await page.addInitScript(
      ({ theme, locale }) => {
        // Only the first load starts from the look; a reload keeps what the user chose since.
        if (sessionStorage.getItem("journey-started")) return;
        sessionStorage.setItem("journey-started", "1");
        localStorage.setItem("tavrelin-theme", theme);
        localStorage.setItem("tavrelin-locale", locale);
      },
      { theme: look.theme, locale: look.locale },
    );

    let shots = 0;
    const step = (name: string, body: () => Promise<void>) =>
      test.step(name, async () => {
        await body();
        await expectSoundScreen(page, name);
        const path = testInfo.outputPath(`${String(++shots).padStart(2, "0")}-${slug(name)}.png`);
        await page.screenshot({ path });
        await testInfo.attach(name, { path, contentType: "image/png" });
      });

    const sidebar = page.getByRole("navigation", { name: "Tavrelin" });
    const topBarTitle = page.locator("header h1").first();
    const onboarding = page.locator('main[data-screen="onboarding"]');
    const composer = page.getByRole("textbox", { name: t("chat.composerPlaceholder") });
    const send = async (text: string) => {
      await expect(composer).toBeEnabled();
      await composer.fill(text);
      await composer.press("Enter");
    };
    const replyTo = (text: string) => page.getByText(mockReply(text), { exact: true });

    await step("onboarding: a passphrase for the new wallet", async () => {
      // The browser build's own start: its fixture rows give the dashboard and the workspace something to show.
      await openSeeded(page, "fixtures");
      const fields = onboarding.locator('input[type="password"]');
      await fields.nth(0).fill(passphrase);
      await fields.nth(1).fill(passphrase);
      await expect(onboarding.getByText(t("account.onboarding.password.note"))).toBeVisible();
    });

    await step("onboarding: the wallet made (the flow answers the phrase quiz itself), the consents", async () => {
      await onboarding.getByRole("button", { name: t("account.onboarding.next") }).click();
      await expect(onboarding.getByRole("button", { name: t("account.onboarding.redeem.continue") })).toBeVisible();
      for (const id of ["improveHarness", "modelResearch", "publicLeaderboard"]) await expect(page.locator(`#consent-${id}`)).toBeChecked();
      // The user keeps the agents off the public leaderboard; the settings show that choice later.
      await page.getByRole("checkbox", { name: t("legal.consent.publicLeaderboard.label") }).uncheck();
      await expect(page.locator("#consent-publicLeaderboard")).not.toBeChecked();
    });

    await step("onboarding: the first agent", async () => {
      await onboarding.getByRole("button", { name: t("account.onboarding.redeem.continue") }).click();
      await expect(onboarding.getByText(t("account.onboarding.agent.tileVenueValue"))).toBeVisible();
      await expect(onboarding.getByRole("button", { name: t("account.onboarding.createAgent") })).toBeEnabled();
    });

    await step("the main layout", async () => {
      await onboarding.getByRole("button", { name: t("account.onboarding.createAgent") }).click();
      await expect(sidebar.getByRole("button", { name: "Agent 1" })).toBeVisible();
      await expect(topBarTitle).toHaveText(t("shell.route.run"));
      await expect(page.getByTestId("pnl-chart")).toBeVisible();
      await expect(sidebar.getByText(t("components.sidebar.seedBackupHeading"))).toBeVisible();
    });

    await step("the recovery phrase backed up from the wallet settings", async () => {
      await sidebar.getByRole("button", { name: t("components.sidebar.seedBackupButton") }).click();
      await page.getByRole("button", { name: t("wallet.seedBackup.showButton") }).click();
      const dialog = page.getByRole("dialog", { name: t("wallet.export.title") });
      await dialog.getByLabel(t("wallet.export.passphraseLabel")).fill(passphrase);
      await dialog.getByRole("button", { name: t("wallet.export.revealButton") }).click();
      const words = dialog.getByRole("listitem");
      await expect(words).toHaveCount(12);
      await expect(words.first()).toHaveText(`1. ${mockRecoveryPhrase.split(" ")[0]}`);
      await expect(sidebar.getByText(t("components.sidebar.seedBackupHeading")), "a shown phrase counts as backed up").toHaveCount(0);
    });

    const firstQuestion = "Which paper market looks best today?";
    await step("chat: a streamed reply from the agent", async () => {
      await page.getByRole("dialog").getByRole("button", { name: t("common.close") }).click();
      await expect(page.getByRole("dialog")).toHaveCount(0);
      await sidebar.getByRole("button", { name: new RegExp(`${escaped(t("components.sidebar.newChat"))}$`) }).click();
      await composer.fill("@");
      const picker = page.getByRole("listbox", { name: t("chat.target.pick") });
      await picker.getByRole("option").filter({ hasText: "Agent 1" }).click();
      await expect(page.locator('button[aria-haspopup="listbox"]')).toHaveAttribute("title", agentId);
      await send(firstQuestion);
      await expect(replyTo(firstQuestion)).toBeVisible();
      await expect(page.getByRole("heading", { name: firstQuestion })).toBeVisible();
    });

    await step("chat: an approval card allowed", async () => {
      await send("/mock approval");
      await expect(page.getByText("Approve order_place")).toBeVisible();
      await page.getByRole("button", { name: t("chat.approval.allow") }).click();
      await expect(page.getByText(t("chat.approval.resolvedLine", { decision: "allow-once", by: "user:gui" }))).toBeVisible();
      await expect(replyTo("/mock approval")).toBeVisible();
    });

    await step("chat: a question answered", async () => {
      await send("/mock question");
      await page.getByRole("button", { name: /The June rate cut/ }).click();
      await expect(page.getByText(t("chat.question.answeredLine", { answer: "The June rate cut" }))).toBeVisible();
      await expect(replyTo("/mock question")).toBeVisible();
    });

    await step("chat: a second order waits for its approval", async () => {
      await send("/mock approval");
      await expect(page.getByRole("button", { name: t("chat.approval.allow") })).toBeVisible();
      await expect(sidebar.getByRole("button", { name: new RegExp(`^${escaped(t("shell.route.run"))}\\s*1$`) }), "the dashboard counts it").toBeVisible();
    });

    await step("dashboard: the chat's approval decided there, the P&L chart", async () => {
      await sidebar.getByRole("button", { name: new RegExp(`^${escaped(t("shell.route.run"))}`) }).click();
      await expect(page.getByTestId("pnl-chart")).toBeVisible();
      await expect(page.getByTestId("pnl-headline")).toBeVisible();
      await page.getByRole("tab", { name: new RegExp(`^${escaped(t("screens.commandDeck.pendingApprovalsLabel"))}`) }).click();
      const cards = page.getByRole("tabpanel").getByRole("listitem");
      await expect(cards).toHaveCount(1);
      await expect(cards.first()).toContainText("Will the Fed cut rates in June?");
      await cards.first().getByRole("button", { name: t("components2.approvalList.approve") }).click();
      await expect(cards).toHaveCount(0);
      await expect(sidebar.getByRole("button", { name: t("shell.route.run"), exact: true }), "no approval is left to count").toBeVisible();
    });

    await step("chat: the waiting turn went on after the dashboard's decision", async () => {
      // The mock's thread list carries no preview, so the new thread is listed untitled.
      await sidebar.getByRole("button", { name: new RegExp(`^${escaped(t("chat.untitled"))}`) }).click();
      await expect(page.getByRole("heading", { name: firstQuestion })).toBeVisible();
      await expect(page.getByText(t("chat.approval.resolvedLine", { decision: "allow-once", by: "user:gui" }))).toHaveCount(2);
      await expect(replyTo("/mock approval")).toHaveCount(2);
      await expect(composer).toBeEnabled();
    });

    await step("workspace: the overview", async () => {
      await sidebar.getByRole("button", { name: "Agent 1" }).click();
      await expect(page.locator("[data-screen=agent-workspace]").getByRole("heading", { level: 1, name: "Agent 1" })).toBeVisible();
      await expect(page.getByRole("tab", { name: t("agentRun.workspace.tabOverview") })).toHaveAttribute("aria-selected", "true");
      await expect(page.getByRole("tabpanel").getByTestId("pnl-chart")).toBeVisible();
    });

    await step("workspace: the new agent's orders and portfolio hold nothing it did not make", async () => {
      // The fixture agents it replaced took their orders and positions with them; the approvals decided in
      // the chat are the mock's play and leave no record of the agent's own.
      await page.getByRole("tab", { name: t("agentRun.workspace.tabOrders") }).click();
      await page.getByRole("button", { name: new RegExp(`^${escaped(t("agentRun.orders.orderHistoryTab"))}`) }).click();
      await expect(page.getByRole("tabpanel").getByText(t("agentRun.orders.historyEmptyNone"))).toBeVisible();
      await page.getByRole("tab", { name: t("agentRun.workspace.tabPortfolio") }).click();
      await expect(page.getByRole("tabpanel")).toBeVisible();
      await expect(page.getByRole("tabpanel").getByRole("button", { name: t("agentRun.positions.sellButton"), exact: true })).toHaveCount(0);
    });

    await step(`settings: the language switched to ${other}`, async () => {
      await page.getByRole("banner").getByRole("button", { name: t("shell.nav.settings") }).click();
      await page.getByRole("navigation", { name: t("shell.nav.settings") }).getByRole("button", { name: t("shell.nav.application") }).click();
      await page.getByLabel(t("settings.app.language"), { exact: true }).selectOption(other);
      await expect(topBarTitle).toHaveText(`${tOther("shell.nav.settings")} · ${tOther("shell.nav.application")}`);
      await expect(page.locator("html")).toHaveAttribute("lang", other);
      // The choice made in the onboarding is the one the settings show.
      await expect(page.getByRole("switch", { name: tOther("legal.consent.publicLeaderboard.label") })).not.toBeChecked();
      await expect(page.getByRole("switch", { name: tOther("legal.consent.modelResearch.label") })).toBeChecked();
    });

    await step(`settings: the language back to ${look.locale}, the ${otherTheme} theme`, async () => {
      await page.getByLabel(tOther("settings.app.language"), { exact: true }).selectOption(look.locale);
      await expect(topBarTitle).toHaveText(`${t("shell.nav.settings")} · ${t("shell.nav.application")}`);
      await page.getByRole("button", { name: t("components.topBar.toggleTheme") }).click();
      await expect(page.locator("html")).toHaveAttribute("data-theme", otherTheme);
    });

    await step("a reload: the mock starts afresh, the choices of language and theme stay", async () => {
      await page.reload();
      await expect(onboarding.getByRole("button", { name: t("account.onboarding.next") })).toBeVisible();
      await expect(sidebar, "the page's mock kept no wallet").toHaveCount(0);
      await expect(page.locator("html")).toHaveAttribute("data-theme", otherTheme);
      await expect(page.locator("html")).toHaveAttribute("lang", look.locale);
    });
  });
}
