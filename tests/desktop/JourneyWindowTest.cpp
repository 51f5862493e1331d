// A new user's first hour in the real window against the bundled stand-in, from an empty home, driven
// through the page as a person drives it: onboarding to the first agent, a chat with it (a streamed reply,
// an approval allowed, a question answered), the agent put on Copilot and run, its order approved on the
// dashboard, the agent's workspace with that order and its position, the position sold,
// the language, the theme and a backup written through the native folder chooser; then the app closed
// and started again, its wallet unlocked with the passphrase typed at the keyboard, and the agent and its
// chat still there. Every step is a screenshot in <build>/desktop-screenshots/journey/ and a line of the
// log with its time, and every screen is checked for what a user would see as broken (screen_checks.h).

#include "desktop/desktop_session.h"
#include "desktop/screen_checks.h"
#include "support/file_chooser.h"
#include "support/test_runtime.h"
#include "support/x11_input.h"

#include <cstdio>
#include <functional>

using namespace desktop_e2e;
using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Each step reports "step-NAME" with the screen's problems and what it saw, then holds still until the
// test has taken its picture and pressed the acknowledging key (which the page keeps from the app).
constexpr const char* kJourneyPrelude = R"(
const passphrase = 'first-hour-passphrase';
const archivePassphrase = 'first-hour-archive';
let acknowledged = 0;
let steps = 0;
window.addEventListener('keydown', (e) => {
  if (e.key !== 'F9' || !e.ctrlKey || !e.shiftKey) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  acknowledged += 1;
}, true);
const step = async (name, seen = {}) => {
  const n = ++steps;
  report('step-' + name, {seen, problems: screenProblems()});
  await until('the test to take its picture of ' + name, () => acknowledged >= n, 180000);
};
// The page must not load again inside one run of the app: its script would start over.
if (sessionStorage.getItem('e2e-journey')) report('failed', 'the page loaded again during ' + sessionStorage.getItem('e2e-journey'));
sessionStorage.setItem('e2e-journey', 'the run');
const shown = (e) => e && e.getClientRects().length > 0;
// A sidebar entry by its text, which a count badge may follow.
const nav = (text) => [...document.querySelectorAll('nav button, nav a')].filter(shown)
  .find((e) => e.textContent.trim() === text || new RegExp('^' + text + '\\d+$').test(e.textContent.trim()));
const sidebarHas = (text) => [...document.querySelectorAll('nav *')].some((e) => e.textContent.trim() === text);
const composer = () => document.querySelector('textarea[aria-label^="Ask anything"]');
const keyDown = (target, key) => target.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true, cancelable: true}));
const send = (text) => {
  fill(composer(), text);
  keyDown(composer(), 'Enter');
};
const replies = (text) => document.body.innerText.split('Mock reply to: "' + text + '"').length - 1;
const idle = () => !document.querySelector('button[aria-label="Stop"]');
const workspace = () => document.querySelector('[data-screen="agent-workspace"]');
const tab = (name) => [...document.querySelectorAll('[role="tab"]')].filter(shown).find((t) => t.textContent.trim().startsWith(name));
const dialog = () => document.querySelector('[role="dialog"], [role="alertdialog"]');
const agentThread = async (agentId) => (await rpc('chat.sessions', {target: agentId})).threads[0];
const chatRows = async (agentId) => {
  const thread = await agentThread(agentId);
  return thread ? (await rpc('chat.history', {threadId: thread.threadId})).rows.map((r) => r.role) : [];
};
)";

// The first run: from the empty home to a written backup.
constexpr const char* kFirstRun = R"(
(async () => {
  await onboardingShown();
  await step('onboarding-welcome');
  fill(labelledField('passphrase (min 8 chars)'), passphrase);
  fill(labelledField('confirm passphrase'), passphrase);
  await step('onboarding-passphrase');
  await clickButton('the next button', 'NEXT');
  const leaderboard = await until('the consents', () => document.querySelector('#consent-publicLeaderboard'));
  // The user keeps two consents and declines the public leaderboard.
  leaderboard.click();
  await until('the declined consent', () => !document.querySelector('#consent-publicLeaderboard').checked);
  const wallet = await rpc('wallet.status');
  await step('onboarding-consents', {hasWallet: wallet.hasWallet});
  await clickButton('the continue button', 'CONTINUE');
  await until('the first agent step', () => byText('button', 'CREATE AGENT'));
  await step('onboarding-first-agent');
  await clickButton('the create button', 'CREATE AGENT');
  await mainLayout();
  const agents = (await rpc('config.getAgents')).filter((a) => !a.hidden);
  const agent = agents[0];
  const agentName = agent.name || agent.agentId;
  await until('the new agent in the sidebar', () => sidebarHas(agentName));
  await step('main-layout', {agents: agents.map((a) => a.agentId), llm: agent.llm || null, mode: agent.approvalMode});

  // The onboarding made the recovery phrase without showing it; the sidebar asks for it to be backed up.
  await clickButton('the back-up-now button', 'Back up now');
  await clickButton('the show-phrase button', 'Show my recovery phrase');
  const exportDialog = await until('the export dialog', dialog);
  fill(await until('the passphrase field', () => labelledField('unlock passphrase', exportDialog)), passphrase);
  await clickButton('the reveal button', 'Reveal phrase', 60000, exportDialog);
  const words = await until('the revealed phrase', () => {
    const found = (exportDialog.innerText.match(/\b[a-z]{3,8}\b/g) || []);
    return byText('button', 'Close', exportDialog) && found.length >= 12 && found;
  });
  await step('recovery-phrase-shown');
  await clickButton('the close button', 'Close', 60000, exportDialog);
  await until('the backup warning gone', () => !dialog() && !byText('button', 'Back up now'));
  const backedUp = (await rpc('wallet.status')).backedUp;

  (await until('the new-chat button', () => [...document.querySelectorAll('nav button')].filter(shown).find((b) => b.textContent.includes('New chat')))).click();
  await until('the composer', composer);
  fill(composer(), '@');
  const option = await until('the agent in the target picker', () => [...document.querySelectorAll('[role="option"]')].find((o) => o.textContent.includes(agentName)));
  option.click();
  await until('the agent as the chat\'s target', () => !document.querySelector('[role="listbox"]')
    && [...document.querySelectorAll('button[title]')].some((b) => b.title === agent.agentId));
  send('What are you watching today?');
  await until('the streamed reply', () => replies('What are you watching today?') === 1);
  await until('the turn to end', idle);
  await step('chat-streamed-reply', {backedUp});

  send('/mock approval');
  await clickButton('the approval card', 'Allow once', 60000);
  await until('the approval decided', () => /Approval .+ by /.test(document.body.innerText));
  await until('the reply after the approval', () => replies('/mock approval') === 1);
  await until('the turn to end', idle);
  await step('chat-approval-allowed');

  send('/mock question');
  const answerField = await until('the question card', () => document.querySelector('input[placeholder="Type your answer\u2026"]'));
  await step('chat-question-asked');
  fill(answerField, 'Start with the June rate cut');
  keyDown(answerField, 'Enter');
  await until('the answered line', () => document.body.innerText.includes('Answered: Start with the June rate cut'));
  await until('the reply after the answer', () => replies('/mock question') === 1);
  await until('the turn to end', idle);
  const route = document.querySelector('[data-chat-route]').getAttribute('data-chat-route');
  await step('chat-question-answered', {route, roles: await chatRows(agent.agentId)});

  // The agent the onboarding made trades on its own (Auto); the user puts it on Copilot and runs it.
  (await until('the agent in the sidebar', () => nav(agentName))).click();
  const modeButton = (label) => byText('button', label, workspace() || document);
  await until('the agent\'s workspace', () => workspace() && modeButton('Copilot'));
  modeButton('Copilot').click();
  await until('Copilot on', () => modeButton('Copilot').getAttribute('aria-pressed') === 'true');
  await step('workspace-copilot', {mode: (await rpc('config.getAgents')).find((a) => a.agentId === agent.agentId).approvalMode});
  await clickButton('the stop button', 'Stop', 60000, workspace());
  await clickButton('the run button', 'Run', 60000, workspace());
  const runDialog = await until('the run dialog', dialog);
  await step('workspace-run-confirm');
  await clickButton('the run dialog\'s confirm button', 'Run', 60000, runDialog);
  await until('the agent running', () => !dialog() && byText('span', 'running', workspace()));
  const ownPending = async () => (await rpc('approval.pending')).filter((a) => a.agentId === agent.agentId);
  let asked = [];
  for (let i = 0; i < 100 && asked.length === 0; i += 1) {
    asked = await ownPending();
    if (asked.length === 0) await new Promise((resolve) => setTimeout(resolve, 200));
  }
  const status = (await rpc('agent.status')).find((s) => s.agentId === agent.agentId);
  await step('workspace-running', {status: status.status, lastError: status.lastError, asked: asked.length});

  (await until('the dashboard entry', () => nav('Dashboard'))).click();
  (await until('the approvals tab', () => tab('Pending approvals'))).click();
  const panel = await until('the approvals', () => document.querySelector('[role="tabpanel"]'));
  const item = await until('the agent\'s approval', () => asked[0] && panel.querySelector('li[data-approval-id="' + asked[0].id + '"]'));
  item.scrollIntoView({block: 'center'});
  await until('the approval in view', () => {
    const box = item.getBoundingClientRect();
    return box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight;
  });
  await pause(500); // for the scrolled screen to be drawn before its picture
  await step('dashboard', {pending: (await ownPending()).length});
  byText('button', 'Approve', item).click();
  await until('the approval\'s feedback', () => /^Approved \u2014/m.test(document.querySelector('[role="tabpanel"]').innerText));
  const ownOrders = async () => (await rpc('orders.list', {agentId: agent.agentId})).map((r) => r.state);
  await step('dashboard-approval-decided', {pending: (await ownPending()).length, orders: await ownOrders()});

  (await until('the agent in the sidebar', () => nav(agentName))).click();
  // One fill is one sample: the chart of a new agent says it has no line yet until a later bucket.
  await until('the overview', () => workspace() && tab('Overview')?.getAttribute('aria-selected') === 'true');
  const chart = await until('the overview\'s chart', () => workspace().querySelector('[data-testid="pnl-chart"] path.pnl-line') ? 'line'
    : workspace().querySelector('[data-testid="pnl-placeholder"]') && 'placeholder', 15000).catch(() => 'none');
  await step('workspace-overview', {chart});
  tab('Orders').click();
  const [placed] = await rpc('orders.list', {agentId: agent.agentId});
  // A paper order fills at once, so it is not open at the venue: its receipt is in the order history.
  const history = await until('the order history button', () => tab('Orders').getAttribute('aria-selected') === 'true'
    && [...workspace().querySelectorAll('button[aria-pressed]')].find((b) => b.firstElementChild?.textContent.trim() === 'Order history'));
  history.click();
  await until('the order in the order history', () => history.getAttribute('aria-pressed') === 'true'
    && workspace().innerText.includes(placed.question));
  await step('workspace-orders', {orders: await ownOrders()});
  tab('Portfolio').click();
  const sell = await until('a position to sell', () => byText('[role="tabpanel"] button', 'Sell', workspace()));
  const held = (await rpc('positions.list', {agentId: agent.agentId})).length;
  const [order] = await rpc('orders.list', {agentId: agent.agentId});
  const bought = (await rpc('positions.list', {agentId: agent.agentId})).filter((p) => p.marketId === order.marketId && p.outcome === order.outcome);
  await step('workspace-portfolio', {held, bought: bought.map((p) => p.sharesHeld), filled: order.filledShares});
  sell.click();
  await until('the confirm dialog', () => dialog() && byText('button', 'Sell at market', dialog()));
  await step('workspace-sell-confirm');
  await clickButton('the sell button', 'Sell at market', 60000, dialog());
  const sold = await until('the sell\'s answer', () => [...workspace().querySelectorAll('[role="status"]')].find((s) => s.textContent.startsWith('sell submitted')));
  await step('workspace-position-sold', {note: sold.textContent, held, left: (await rpc('positions.list', {agentId: agent.agentId})).length});

  const languageButton = () => document.querySelector('header button[aria-label*=" \u2014 "]');
  const pickLanguage = async (label) => {
    const trigger = await until('the language button', languageButton);
    trigger.focus();
    keyDown(trigger, 'Enter');
    (await until('the ' + label + ' entry', () => [...document.querySelectorAll('[role="menuitemradio"]')].find((i) => i.textContent.includes(label)))).click();
  };
  await pickLanguage('\u7e41\u9ad4\u4e2d\u6587');
  await until('the page in Traditional Chinese', () => document.documentElement.lang === 'zh-TW' && !document.querySelector('button[aria-label="Settings"]'));
  await step('language-traditional-chinese', {lang: document.documentElement.lang});
  await pickLanguage('English');
  await until('the page in English', () => document.querySelector('button[aria-label="Settings"]'));
  const themeButton = await until('the theme button', () => document.querySelector('button[aria-label="Switch light or dark theme"]'));
  if (document.documentElement.dataset.theme !== 'dark') themeButton.click();
  await until('the dark theme', () => document.documentElement.dataset.theme === 'dark');
  await step('dark-theme', {lang: document.documentElement.lang});

  (await until('the settings button', () => document.querySelector('button[aria-label="Settings"]'))).click();
  (await until('the application panel', () => byText('button', 'Application'))).click();
  await clickButton('the back-up button', 'Back up\u2026');
  const backupDialog = await until('the backup dialog', dialog);
  fill(await until('the passphrase field', () => labelledField('Archive passphrase', backupDialog)), archivePassphrase);
  fill(labelledField('Repeat the passphrase', backupDialog), archivePassphrase);
  await step('backup-passphrase');
  await clickButton('the folder button', 'Choose folder\u2026', 60000, backupDialog);
  await clickButton('the confirm button', 'Back up', 120000, backupDialog);
  const written = await until('the written note', () => byText('p', 'The backup was written to:', backupDialog), 90000);
  const archive = backupDialog.querySelector('code').textContent;
  await step('backup-written', {archive});
  await clickButton('the done button', 'Done', 60000, backupDialog);
  await until('the dialog closed', () => !dialog());
  await step('before-quitting', {agent: agent.agentId, agentName, roles: await chatRows(agent.agentId)});
})().catch((e) => report('failed', failed(e)));
)";

// The second run, in the same home: the wallet comes back locked and is unlocked with the passphrase the
// test types; the agent and its chat are still there.
constexpr const char* kSecondRun = R"(
(async () => {
  const field = await until('the unlock prompt', () => dialog() && labelledField('unlock passphrase', dialog()), 120000);
  field.focus();
  const locked = await rpc('wallet.status');
  await step('restarted-locked', {hasWallet: locked.hasWallet, unlocked: locked.unlocked, theme: document.documentElement.dataset.theme});
  await until('the dialog closed after the unlock', () => !dialog(), 120000);
  const status = await rpc('wallet.status');
  await step('unlocked', {unlocked: status.unlocked});
  const agents = (await rpc('config.getAgents')).filter((a) => !a.hidden);
  const agent = agents[0];
  (await until('the agent in the sidebar', () => nav(agent.name || agent.agentId))).click();
  await until('the agent\'s workspace', () => workspace() && workspace().innerText.length > 200);
  // The sidebar marks a thread with an agent by the agent's id.
  (await until('the agent\'s chat in the sidebar', () => [...document.querySelectorAll('nav li button')].filter(shown).find((b) => b.textContent.includes('@' + agent.agentId)))).click();
  await until('the chat\'s history', () => ['What are you watching today?', '/mock approval', '/mock question'].every((text) => replies(text) === 1));
  await step('history-back', {agents: agents.map((a) => a.agentId), roles: await chatRows(agent.agentId)});
})().catch((e) => report('failed', failed(e)));
)";

// Keeps the page and the test in lockstep. The page reports a step and holds still; step() takes
// the picture, checks it and presses the acknowledging key, and the page goes on. The test
// therefore has to call step() once for each step of the script, with the same names in the same
// order: a step left out is never acknowledged, and the page stops there.
class FirstHourJourney : public DesktopSession {
protected:
    // The base class is set up first, so the times in the log leave its work out. They do include
    // the start of the host, which each test does itself.
    void SetUp() override {
        DesktopSession::SetUp();
        started = std::chrono::steady_clock::now();
        // Pictures are named by number and step, so those of an earlier run with other steps would
        // otherwise stay mixed in with the new ones.
        fs::remove_all(fs::path(TAVRELIN_BUILD_DIR) / "desktop-screenshots" / "journey");
        // The order matters: the journey's own prelude may call report as soon as it is evaluated,
        // and its step() needs screenProblems, so the shared helpers and the checks come before
        // it. The catalogue's prefixes are pasted in as a JavaScript value. The result is kept in
        // a field because both runs of the app start with it.
        prelude = std::string(kDriveHelpers) + "const catalogPrefixes = " +
                  catalogue_prefixes(fs::path(TAVRELIN_SOURCE_DIR) / "ui" / "locales" / "en") + ";\n" +
                  kScreenChecks + kJourneyPrelude;
    }

    // Waits for the page's step `name` (or its failure), keeps its picture and its time, checks what the
    // screen showed, lets the page go on and does `act`: what the test does on the display at that point.
    shell::Json step(const std::string& name, const std::function<void()>& act = nullptr) {
        // Once the page has stopped, each later call would wait its full 240 s for a report that
        // cannot come. They return null at once instead, so one broken step gives one clear
        // message and callers have to be ready for a null answer.
        if (stopped)
            return nullptr;
        std::optional<shell::Json> value;
        std::optional<shell::Json> failure;
        // Ends on either report, and both are read in each round. If the page reported this step
        // and failed right after it, the step is still handled as reached, and the failure ends a
        // later call that finds no report of its own.
        wait_until(
            [&] {
                failure = reported("failed", 0ms);
                value = reported("step-" + name, 0ms);
                return failure || value;
            },
            240s, 200ms);
        // Reached by a page failure and by a timeout alike; the message tells them apart with the
        // page's error or "no report".
        if (!value) {
            stopped = true;
            // ADD_FAILURE rather than an ASSERT macro, which returns without a value and so cannot
            // be used in a function that returns Json.
            ADD_FAILURE() << "the journey stopped before " << name << ": "
                          << (failure ? failure->dump() : std::string("no report")) << "\n"
                          << host_output();
            return nullptr;
        }
        char number[16];
        // Counted up only for a step that was reached, starting at 01. The leading zero keeps the
        // files in the order of the journey when sorted by name: 02 comes before 10.
        std::snprintf(number, sizeof number, "%02d", ++shots);
        // Taken while the page is held at this step. It has to come before the key press below,
        // after which the page may already be drawing the next screen.
        auto shot = screenshot("journey/" + std::string(number) + "-" + name);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("[journey] %s %-30s at %6.1f s\n", number, name.c_str(), seconds);
        // Output to a pipe or a file is buffered, so without the flush the lines would be missing
        // from the log just when a run hangs or is killed.
        std::fflush(stdout);
        // This check and the next one do not end the step: a bad screen is recorded, the page is
        // still let go, and the rest of the journey is seen in the same run.
        EXPECT_GT(colour_count(shot), 16) << shot << " looks blank";
        EXPECT_EQ((*value)["problems"], shell::Json::array())
            << "on " << name << ": " << (*value)["problems"].dump(1);
        // The key press goes to the display and not to the page, so the app's window needs the
        // keyboard focus first; a native dialog or another window could have it.
        focus_window(env.at("DISPLAY"), main_window_id(env));
        // The page counts these presses and lets step n go on once it has seen n of them: the
        // third step waits for the third press. So there is exactly one press for each step, and
        // the page gives up if it does not come within 180 s.
        press_key(env.at("DISPLAY"), "ctrl+shift+F9");
        // Runs after the page has been let go, because the action may depend on what the page does
        // next: the folder chooser, for one, opens only when the page clicks its button after the
        // acknowledgement.
        if (act)
            act();
        // What the page put in its report before it was let go, so the values belong to the screen
        // in the picture. A step that passes nothing gives an empty object.
        return (*value)["seen"];
    }

    // Not reset for the second run, so the log shows one running time for the whole journey.
    std::chrono::steady_clock::time_point started;
    std::string prelude;
    // Goes on counting over the restart while the page's own counters begin again at zero: the
    // first run's 25 steps are 01 to 25, and the second run's pictures start at 26.
    int shots = 0;
    bool stopped = false; // after the page failed: the steps after it are not waited for
};

} // namespace

// Two runs of the app in one home. Values reported in the first run are kept and compared in the
// second, so the checks after the restart are about what was really there before it.
TEST_F(FirstHourJourney, FromAnEmptyHomeToAnAgentThatIsStillThereAfterARestart) {
    // Created up front because the native chooser is given this path near the end of the first
    // run, and the archive's parent is compared with it.
    const fs::path backups = home.path() / "backups";
    fs::create_directories(backups);
    // No fixture world is loaded here, so the agent found after the onboarding is the one the
    // onboarding created.
    start_host(prelude + kFirstRun);

    step("onboarding-welcome");
    watch_launched_runtime(20s);
    step("onboarding-passphrase");
    // The page asks for this after the passphrase was accepted and before the consents are sent
    // on: the wallet already exists by then.
    EXPECT_EQ(step("onboarding-consents")["hasWallet"], true);
    step("onboarding-first-agent");
    auto layout = step("main-layout");
    // Fatal, since the rest of the journey is about this one agent. It also catches a stopped
    // journey: a null answer has no agents, and its size is 0.
    ASSERT_EQ(layout["agents"].size(), 1u) << layout.dump();
    // Signed in during the onboarding, the first agent runs on the maker's model.
    EXPECT_TRUE(layout["llm"].is_object() && layout["llm"].value("credId", "") != "") << layout.dump();
    // The starting point for the switch to Copilot further down, where the same setting has to
    // read "manual"; if the agent began as manual, that later check would prove nothing.
    EXPECT_EQ(layout["mode"], "auto") << layout.dump();
    watch_launched_runtime(20s);
    step("recovery-phrase-shown");
    // The checks that follow compare values from the reports. Leaving here keeps a journey that
    // has already failed from adding a row of failures about null answers.
    if (stopped)
        return;

    // The page reads this after it has closed the recovery phrase dialog and passes it on with the
    // next step, so it is about the phrase and not about the chat.
    EXPECT_EQ(step("chat-streamed-reply")["backedUp"], true) << "the phrase shown counts as backed up";
    step("chat-approval-allowed");
    step("chat-question-asked");
    // Three messages were sent, and each leaves an operator row and an assistant row: 3 x 2 = 6.
    // The approval and the question add no rows of their own to the history.
    auto answered = step("chat-question-answered");
    EXPECT_EQ(answered["roles"],
              shell::Json::parse(R"(["operator","assistant","operator","assistant","operator","assistant"])"))
        << answered.dump();

    // The agent's own run: on Copilot it asks before its order, and once allowed on the dashboard the
    // paper order and its position are in the workspace.
    EXPECT_EQ(step("workspace-copilot")["mode"], "manual");
    // The dialog is still open in this picture; the page presses its Run button once the step is
    // acknowledged.
    step("workspace-run-confirm");
    // The page looks for the agent's approval up to 100 times, 200 ms apart, so about 20 s, and
    // counts just this agent's requests. If none came in that time it reports 0, which the check
    // on "asked" then shows.
    auto running = step("workspace-running");
    EXPECT_EQ(running["status"], "running") << running.dump();
    EXPECT_EQ(running["asked"], 1) << running.dump();
    // Read before the page clicks Approve, with the request scrolled into view, so the picture and
    // the number show the same undecided state.
    EXPECT_EQ(step("dashboard")["pending"], 1);
    // The decision seen from both sides: the agent's request has left the pending list, and
    // exactly one order exists, in the state "submitted". A second order would make the array
    // longer and fail the comparison.
    auto decided = step("dashboard-approval-decided");
    EXPECT_EQ(decided["pending"], 0) << decided.dump();
    EXPECT_EQ(decided["orders"], shell::Json::array({"submitted"})) << decided.dump();
    // The page also reports whether it found a chart line, a placeholder or neither. That value is
    // not checked here, because a new agent may not have a line yet; the picture and the screen
    // checks still apply.
    step("workspace-overview");
    // Still the one order from the approval. By this step the page has also found the order's
    // question in the workspace's order history.
    EXPECT_EQ(step("workspace-orders")["orders"], shell::Json::array({"submitted"}));
    auto portfolio = step("workspace-portfolio");
    // The page keeps the positions in the order's market and outcome and lists the shares held. An
    // order filled with 10 shares has to give [10]: one position, holding just what was filled.
    EXPECT_EQ(portfolio["bought"], shell::Json::array({portfolio["filled"]})) << portfolio.dump();
    step("workspace-sell-confirm");
    // Reported after the workspace showed its "sell submitted" note. "held" is the count from
    // before the sale and "left" the count after it.
    auto sold = step("workspace-position-sold");
    if (stopped)
        return;
    // One position fewer: with 1 held, 0 are left. get<int>() needs a number, which is why a
    // stopped journey returns just above this line.
    EXPECT_EQ(sold["left"], sold["held"].get<int>() - 1) << sold.dump();

    EXPECT_EQ(step("language-traditional-chinese")["lang"], "zh-TW");
    // Also shows that the switch back to English worked, on which the steps after it depend: the
    // page finds its buttons by their English texts. The page itself has already waited for the
    // dark theme.
    EXPECT_EQ(step("dark-theme")["lang"], "en");
    // The passphrases are filled in at this point, and the folder button is clicked after the
    // acknowledgement. The page then waits up to 120 s for the Back up button to become usable,
    // which gives the test time to type the folder.
    step("backup-passphrase", [&] {
        EXPECT_TRUE(choose_in_file_chooser(env, "Choose folder\u2026", backups.string()))
            << "the folder chooser";
    });
    auto written = step("backup-written");
    // A stopped step gives null here, and asking that for a string would throw. The empty path
    // makes the two checks below fail in the ordinary way instead.
    fs::path archive = written["archive"].is_string() ? written["archive"].get<std::string>() : "";
    EXPECT_EQ(archive.parent_path(), backups) << written.dump();
    EXPECT_TRUE(fs::is_regular_file(archive)) << archive;
    // The last state before the app is closed: the agent's id and the roles of its chat's rows,
    // kept for the comparison at the very end.
    auto before = step("before-quitting");
    // Without these values the second run has nothing to be compared with, so the app is not
    // started again.
    if (stopped)
        return;

    close_window();
    // The second run uses the same home, so the first host has to be gone before another one
    // starts. A new process also matters to the prelude, which reports a failure if it finds its
    // mark from an earlier load in session storage.
    ASSERT_FALSE(host->running());
    start_host(prelude + kSecondRun);
    // The page has put the focus in the passphrase field before it reports, and step() has given
    // the window the keyboard, so the typed text lands in that field. It has to match the
    // passphrase set in the journey's prelude, with which the wallet was made.
    auto locked = step("restarted-locked", [&] {
        type_text(env.at("DISPLAY"), "first-hour-passphrase");
        // Submits the prompt. The page does not click anything here; it waits up to 120 s for the
        // dialog to close.
        press_key(env.at("DISPLAY"), "Return");
    });
    watch_launched_runtime(20s);
    // These values were read by the page before its report, and so before the typing: the wallet
    // is there but locked, although the passphrase has been entered by the time this line runs.
    EXPECT_EQ(locked["hasWallet"], true) << locked.dump();
    EXPECT_EQ(locked["unlocked"], false) << locked.dump();
    EXPECT_EQ(locked["theme"], "dark") << "the theme was not kept";
    // Asked from the runtime after the dialog closed, so it tells an unlock that worked from a
    // prompt that merely went away.
    EXPECT_EQ(step("unlocked")["unlocked"], true);
    auto back = step("history-back");
    // Compared as a whole list, so an agent that is missing, doubled or added by the restart fails
    // it.
    EXPECT_EQ(back["agents"], shell::Json::array({before["agent"]})) << back.dump();
    // Row by row the same roles as before the restart. The page has also waited until the replies
    // to its three chat messages were each on screen exactly once.
    EXPECT_EQ(back["roles"], before["roles"]) << back.dump();
}
