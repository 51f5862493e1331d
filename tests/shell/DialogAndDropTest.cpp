// The open dialog's options as the page sends them, its answers, and dropped files reaching the page as
// the windowFileDrop event.

#include "config/app_config.h"
#include "shell/plugins/dialog.h"
#include "support/fake_backend.h"
#include "tests/shell/page_driver.h"

#include <gtest/gtest.h>

using namespace testing_support;
using shell::Json;

TEST(OpenDialog, ReadsThePagesOptions) {
    auto folder = shell::plugins::read_open_dialog_options(
        Json{{"directory", true}, {"multiple", false}, {"title", "Choose a skill folder"}});
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->directory);
    EXPECT_FALSE(folder->multiple);
    EXPECT_EQ(folder->title, "Choose a skill folder");
    EXPECT_TRUE(folder->filters.empty());

    auto files = shell::plugins::read_open_dialog_options(
        Json{{"multiple", true},
             {"defaultPath", "/home/u"},
             {"filters", {{{"name", "Backups"}, {"extensions", {"tvbackup", ".zip", ""}}}}}});
    ASSERT_TRUE(files);
    EXPECT_FALSE(files->directory);
    EXPECT_TRUE(files->multiple);
    EXPECT_EQ(files->default_path, "/home/u");
    ASSERT_EQ(files->filters.size(), 1u);
    EXPECT_EQ(files->filters[0].name, "Backups");
    // Extensions are normalised on the way in: a leading dot is stripped and an empty entry
    // dropped, so "tvbackup", ".zip" and "" leave just "tvbackup" and "zip".
    EXPECT_EQ(files->filters[0].extensions, (std::vector<std::string>{"tvbackup", "zip"}));

    // A null in place of the options is accepted: both flags read as false, and title and default
    // path stay unset.
    auto defaults = shell::plugins::read_open_dialog_options(nullptr);
    ASSERT_TRUE(defaults);
    EXPECT_FALSE(defaults->directory || defaults->multiple || defaults->title || defaults->default_path);

    // One wrong shape each: options that are no object, a flag that is no boolean, a title that is
    // no string, a filter without extensions, and filters that are no list.
    for (const Json& bad : {Json("folder"), Json{{"directory", "yes"}}, Json{{"title", 3}},
                            Json{{"filters", {{{"name", "x"}}}}}, Json{{"filters", "*.zip"}}}) {
        auto result = shell::plugins::read_open_dialog_options(bad);
        ASSERT_FALSE(result) << bad;
        // rfind from position 0 can match at the start alone, so this tests the prefix and leaves
        // the detail after it open.
        EXPECT_EQ(result.error().rfind("invalid args `options` for command `open`: ", 0), 0u);
    }
}

TEST(OpenDialog, AnswersNullOnCancelThePathOrTheList) {
    shell::OpenDialogOptions one, many;
    many.multiple = true;
    // An empty list of paths stands for a cancelled dialog and answers null even with multiple
    // set, rather than an empty list.
    EXPECT_TRUE(shell::plugins::open_dialog_answer(one, {}).is_null());
    EXPECT_TRUE(shell::plugins::open_dialog_answer(many, {}).is_null());
    // Without multiple the answer is the bare path as a string; with it, an array in the order
    // given.
    EXPECT_EQ(shell::plugins::open_dialog_answer(one, {"/a"}), Json("/a"));
    EXPECT_EQ(shell::plugins::open_dialog_answer(many, {"/a", "/b"}), Json({"/a", "/b"}));
}

TEST(FileDrop, DeliversTheDroppedPathsToThePageListener) {
    auto log = std::make_shared<FakeBackendLog>();
    shell::Builder builder;
    builder.plugin(std::make_unique<shell::plugins::DialogPlugin>());
    auto app = builder.build(config::build_app_context(nullptr), make_fake_backend(log));
    ASSERT_TRUE(app);
    run_scenario(**app, log, [&](PageDriver& page) {
        ASSERT_TRUE(page.call("plugin:event|listen", {{"event", "windowFileDrop"}, {"handler", 7}}).ok);
        (*app)->post_to_ui([&] {
            log->windows[0]->callbacks.on_file_drop({"/home/u/skills/alpha", "/tmp/b c"});
        });
        // The drop is only posted to the UI loop, so its event arrives later; the time limit makes
        // a lost event fail the test instead of hanging it.
        ASSERT_TRUE(
            wait_until([&] { return !page.events("windowFileDrop").empty(); }, std::chrono::seconds(5)));
        EXPECT_EQ(page.events("windowFileDrop").front(),
                  Json({{"paths", {"/home/u/skills/alpha", "/tmp/b c"}}}));
        // A window that cannot show dialogs says so rather than leaving the call open.
        auto reply = page.call("plugin:dialog|open", {{"options", {{"directory", true}}}});
        // Checked apart from ok, so that a refusal is told from a call that got no answer.
        ASSERT_TRUE(reply.answered);
        EXPECT_FALSE(reply.ok);
    });
}
