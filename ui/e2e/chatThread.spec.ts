// The chat thread view in real Chromium over the browser build's mock runtime, on the chat's development
// page: a streamed turn and its stop, the target picker, and each scripted card answered.

import { test, expect, type Page } from "./fixtures";
import { expectSoundScreen } from "./screenCheck";

// The composer in English, or zh-TW.
const composer = (page: Page) => page.getByRole("textbox", { name: /Ask anything|想問什麼/ });

async function openThread(page: Page, query = "") {
  const response = await page.goto(`/chat/dev/index.html?route=chat:mock-thread-1${query}`);
  expect(response?.ok(), "the chat development page is built into dist/ (npm run build:dev-pages)").toBe(true);
  await expect(page.getByRole("heading", { name: "Getting started" })).toBeVisible();
  await expect(page.getByText("All agents are idle.")).toBeVisible();
}

async function send(page: Page, text: string) {
  await composer(page).fill(text);
  await composer(page).press("Enter");
}

test("streams a reply with its usage, and stops a turn that waits", async ({ page }) => {
  await openThread(page);
  await send(page, "How is the paper agent?");
  await expect(page.getByText('Mock reply to: "How is the paper agent?" — streamed over the synthetic event bridge.')).toBeVisible();
  await expect(page.getByText("812 in · 88 out tokens")).toBeVisible();
  await expect(composer(page)).toBeEnabled();

  // This turn waits for its approval, so what a running turn shows can be looked at without a race.
  await send(page, "/mock approval");
  await expect(page.getByRole("img", { name: "Approval needed" })).toBeVisible();
  await expect(composer(page), "the text box is disabled while the turn runs").toBeDisabled();
  await expect(page.getByText(/^Thinking \d+s$/)).toBeVisible();
  await page.getByRole("button", { name: "Stop" }).click();
  await expect(page.getByText("[turn aborted: operator stop]")).toBeVisible();
  await expect(page.getByText("Approval deny by runtime:turn-aborted")).toBeVisible();
  await expect(page.getByRole("button", { name: "Send" })).toBeVisible();
  await expect(composer(page)).toBeEnabled();
  await expectSoundScreen(page, "the thread view");
});

test("on a new chat the '@' picker chooses the target with the keyboard, and the first send opens the thread", async ({ page }) => {
  await page.goto("/chat/dev/index.html?route=chat-new");
  await expect(page.getByRole("heading", { name: /Good (morning|afternoon|evening)/ })).toBeVisible();
  await composer(page).fill("@");
  const picker = page.getByRole("listbox", { name: "Talk to" });
  await expect(picker).toBeVisible();
  await expect(picker.getByRole("option", { selected: true })).toContainText("tavrelin");
  await page.keyboard.press("ArrowUp");
  const last = picker.getByRole("option").last();
  await expect(last).toHaveAttribute("aria-selected", "true");
  const lastId = await last.getAttribute("title");
  await page.keyboard.press("Enter");
  await expect(picker).toBeHidden();
  await expect(composer(page), "picking on a new chat takes the '@' away").toHaveValue("");
  const pill = page.locator('button[aria-haspopup="listbox"]');
  await expect(pill, "the pill shows the picked agent").toHaveAttribute("title", lastId!);
  await expect(pill).toHaveAttribute("aria-expanded", "false");

  await send(page, "What are you watching?");
  await expect(page.getByTestId("route")).toHaveText(/^chat:mock-thread-\d+$/);
  await expect(page.getByText('Mock reply to: "What are you watching?"', { exact: false })).toBeVisible();
  await expect(page.getByRole("heading", { name: "What are you watching?" })).toBeVisible();
});

test("an approval card is allowed once and the turn goes on", async ({ page }) => {
  await openThread(page);
  await send(page, "/mock approval");
  await expect(page.getByText("Approve order_place")).toBeVisible();
  await expect(page.getByTestId("approval-diff")).toContainText("+++ exposure");
  await page.getByRole("button", { name: "Allow once" }).click();
  await expect(page.getByText("Approval allow-once by user:gui")).toBeVisible();
  await expect(page.getByText('Mock reply to: "/mock approval"', { exact: false })).toBeVisible();
});

test("a question card is answered with an option, and another with free text", async ({ page }) => {
  await openThread(page);
  await send(page, "/mock question");
  await page.getByRole("button", { name: /The June rate cut/ }).click();
  await expect(page.getByText("Answered: The June rate cut")).toBeVisible();
  await expect(page.getByText('Mock reply to: "/mock question"', { exact: false })).toBeVisible();

  await send(page, "/mock question");
  const field = page.getByPlaceholder("Type your answer…");
  await field.fill("  Neither, look at oil  ");
  await field.press("Enter");
  await expect(page.getByText("Answered: Neither, look at oil")).toBeVisible();
});

test("a refused write is granted through the folder dialog and the turn runs again", async ({ page }) => {
  await openThread(page);
  await send(page, "/mock write /srv/notes/today.md");
  const allow = page.getByRole("button", { name: /Allow a folder/ });
  await expect(allow, "the refused row reaches the thread while its turn runs").toBeVisible();
  await expect(page.getByText("/srv/notes/today.md is outside every configured write root", { exact: false })).toBeVisible();
  await expect(page.getByText('Mock reply to: "/mock write', { exact: false })).toBeVisible();

  // The folder dialog is the host's. The page looks the host up afresh for the dialog, so a host that
  // answers this one dialog is put in place for it; it leaves again as it answers, because the mock
  // runtime the page runs on refuses to answer while a host is present.
  await page.evaluate(() => {
    const calls: unknown[] = [];
    const win = window as unknown as Record<string, unknown>;
    win.__dialogCalls = calls;
    win.hostBridge = {
      invoke(command: string, args: Record<string, unknown>) {
        calls.push({ command, args });
        delete win.hostBridge;
        return command === "plugin:dialog|open" ? Promise.resolve("/srv/notes") : Promise.reject(`unknown command ${command}`);
      },
    };
  });
  await allow.click();
  await expect(allow, "the retried turn writes the file: no refusal is left").toBeHidden();
  expect(await page.evaluate(() => (window as unknown as { __dialogCalls: unknown[] }).__dialogCalls)).toEqual([
    {
      command: "plugin:dialog|open",
      args: {
        options: { directory: true, multiple: false, title: "Choose a folder the agent may write to", defaultPath: "/srv/notes" },
      },
    },
  ]);
  await expect(page.getByText('Mock reply to: "/mock write /srv/notes/today.md"', { exact: false })).toBeVisible();
  await expect(page.getByText("812 in · 88 out tokens")).toBeVisible();
});

test("in the browser build a grant says the dialog needs the desktop app", async ({ page }) => {
  await openThread(page, "&locale=zh-TW&theme=dark");
  await send(page, "/mock write /srv/notes/today.md");
  await page.getByRole("button", { name: "允許資料夾…" }).click();
  await expect(page.getByRole("alert")).toBeVisible();
  await expectSoundScreen(page, "the thread view in zh-TW");
});
