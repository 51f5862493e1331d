// Log files on real files: the listing's ids, labels and canonical de-duplication, and tails.

#include "config/app_config.h"
#include "host/log_files.h"
#include "shell/app.h"
#include "support/fake_backend.h"
#include "support/hostile_files.h"
#include "support/process_harness.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Checks how log files are listed, read from their end and revealed, using real files under a
// temporary home. The tests pass the app and a LogPaths pair, the capture's path and the own log's
// path, either of which may be absent. The listing turns these into candidates with ids and merges
// those that name one file. Tailing and revealing then take an id from that listing, so an id lost
// in a merge is unknown to logs_tail.
const std::string kAssumed = "the sidecar's own log \u2014 assumed location, this app did not start it";

// Replaces any earlier content, so a test can rewrite one path. The stream is a temporary and
// closes at the end of the statement, which puts the bytes in the file before the next call reads
// it.
void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class LogFiles : public ::testing::Test {
protected:
    // The environment is set before the app is built, so paths derived from HOME land in the
    // temporary folder. The data folder variable is cleared because a value inherited from the
    // shell would change the assumed location of the own log.
    void SetUp() override {
        ::setenv("HOME", home.path().c_str(), 1);
        ::unsetenv("TAVRELIN_DATA_DIR");
        auto built = shell::Builder().build(config::build_app_context(nullptr),
                                            make_fake_backend(std::make_shared<FakeBackendLog>()));
        // A fatal failure here makes GoogleTest skip the test body, so the tests can dereference
        // app without checking it.
        ASSERT_TRUE(built);
        app = std::move(*built);
    }
    // Joins the entries in listing order, so one string comparison covers their number, order, ids
    // and labels.
    std::string ids_and_labels(const host::LogPaths& paths) {
        std::string out;
        for (const auto& e : host::collect_log_files(*app, paths))
            out += e.id + "=" + e.label + ";";
        return out;
    }
    // Declared before app, so it is destroyed after it and the folder outlives the app.
    TempDir home;
    std::unique_ptr<shell::App> app;
};

} // namespace

TEST_F(LogFiles, ListsTheHostCapturesAndTheOwnLogWithLiveMetadata) {
    auto logs = home.path() / "state" / "logs";
    write_bytes(logs / "sidecar.log", "12345");
    auto own = home.path() / "data" / "logs" / "sidecar.log";
    // Only the current capture is given; the previous run's path is derived from it by appending
    // ".prev".
    host::LogPaths paths{(logs / "sidecar.log").string(), own.string()};
    auto entry = [](const char* id, const char* label, const fs::path& path, bool exists, int size) {
        return shell::Json{
            {"id", id}, {"label", label}, {"path", path.string()}, {"exists", exists}, {"size", size}};
    };
    // Files that do not exist stay in the listing with exists false and size 0; only the capture
    // was written, and its "12345" gives size 5.
    EXPECT_EQ(host::logs_list(*app, paths),
              (shell::Json{
                  entry("host-stdio", "what the process printed (this run)", logs / "sidecar.log", true, 5),
                  entry("host-stdio-prev", "what the process printed (previous run)",
                        logs / "sidecar.log.prev", false, 0),
                  entry("sidecar-own", "the sidecar's own log (today)", own, false, 0)}));

    // Each entry's keys in this order, exactly.
    EXPECT_EQ(host::logs_list(*app, paths)[0].dump(),
              R"j({"id":"host-stdio","label":"what the process printed (this run)","path":")j" +
                  (logs / "sidecar.log").string() + R"j(","exists":true,"size":5})j");

    // Nothing is cached: the next listing sees the files as they are now.
    write_bytes(logs / "sidecar.log.prev", "previous");
    // An empty file has size 0 just as a missing one does, so exists is what tells them apart.
    write_bytes(own, "");
    auto again = host::logs_list(*app, paths);
    EXPECT_EQ(again[1]["size"], 8);
    EXPECT_EQ(again[2]["exists"], true);

    // Only the own log when the start-up launch failed.
    EXPECT_EQ(ids_and_labels({std::nullopt, own.string()}), "sidecar-own=the sidecar's own log (today);");
}

TEST_F(LogFiles, AssumedLocationOfTheOwnLogWhenThisAppDidNotStartTheRuntime) {
    struct Case {
        const char* data_dir; // nullptr: unset
        fs::path expected;
    };
    // Only a non-empty value that is valid UTF-8 is used. The empty, unset and \xff rows all fall
    // back to .tavrelin under HOME.
    for (const Case& c : {Case{"/srv/runtime-data", fs::path("/srv/runtime-data/logs/sidecar.log")},
                          Case{"", home.path() / ".tavrelin" / "logs" / "sidecar.log"},
                          Case{nullptr, home.path() / ".tavrelin" / "logs" / "sidecar.log"},
                          Case{"/srv/\xff", home.path() / ".tavrelin" / "logs" / "sidecar.log"}}) {
        if (c.data_dir)
            ::setenv("TAVRELIN_DATA_DIR", c.data_dir, 1);
        else
            ::unsetenv("TAVRELIN_DATA_DIR");
        // With neither path given there are no capture entries, only the own log under its assumed
        // label.
        auto list = host::collect_log_files(*app, {});
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].id, "sidecar-own");
        EXPECT_EQ(list[0].label, kAssumed);
        EXPECT_EQ(list[0].path, c.expected.string());
    }
    ::unsetenv("TAVRELIN_DATA_DIR");
}

TEST_F(LogFiles, CandidatesNamingOneFileAreMergedUnderTheFirstId) {
    // The own log reached through a link to the capture: one entry, both labels, first id and path.
    auto capture = home.path() / "logs" / "sidecar.log";
    write_bytes(capture, "x\n");
    fs::create_symlink(capture, home.path() / "alias.log");
    host::LogPaths paths{capture.string(), (home.path() / "alias.log").string()};
    auto list = host::collect_log_files(*app, paths);
    // Three candidates become two: the link resolves to the capture, and the previous capture
    // stays separate although it does not exist.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "host-stdio");
    EXPECT_EQ(list[0].path, capture.string());
    EXPECT_EQ(list[0].label, "what the process printed (this run) + the sidecar's own log (today)");
    EXPECT_EQ(list[1].id, "host-stdio-prev");
    auto tail = host::logs_tail(*app, paths, "sidecar-own");
    ASSERT_FALSE(tail);
    EXPECT_EQ(tail.error(), "unknown log id: sidecar-own");

    // Equal path texts of a file that does not exist are merged too.
    auto missing = home.path() / "none" / "sidecar.log.prev";
    // The own log's path here equals the capture's path plus ".prev", so it joins the second
    // candidate and not the first.
    list = host::collect_log_files(*app, {(home.path() / "none" / "sidecar.log").string(), missing.string()});
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].id, "host-stdio-prev");
    EXPECT_EQ(list[1].label, "what the process printed (previous run) + the sidecar's own log (today)");
}

TEST_F(LogFiles, TailsAtSeveralSizes) {
    auto path = home.path() / "sidecar.log";
    struct Case {
        const char* name;
        std::string content;
        std::uint64_t max;
        std::string expected;
    };
    // 11 + 988 + 1 = 1000 bytes, which must fit within the default limit for the first line to be
    // kept.
    std::string thousand = "first line\n" + std::string(988, 'a') + "\n";
    // When the file is longer than max, the tail drops everything through its first line feed,
    // without looking at the byte before the cut. The last 12 of 24 bytes are "e two\nthree\n",
    // leaving "three\n"; the last 10 of 15 are "bbbb\ncccc\n", so the complete line "bbbb" goes as
    // well. Decoding follows the cut: 4 bytes of two euro signs are one stray byte, shown as
    // U+FFFD, and one whole sign.
    const std::vector<Case> cases = {
        {"whole file, first line kept", thousand, host::kDefaultTailBytes, thousand},
        {"exactly max", "ab\ncd\n", 6, "ab\ncd\n"},
        {"cut mid-line: the partial line goes", "line one\nline two\nthree\n", 12, "three\n"},
        {"cut at a line start: that full line goes too", "aaaa\nbbbb\ncccc\n", 10, "cccc\n"},
        {"no line feed in the tail: all of it", "abcdefghij", 4, "ghij"},
        {"max 0: nothing", "abc\n", 0, ""},
        {"empty file", "", 10, ""},
        {"invalid UTF-8 replaced", "ok \xff\xfe \xe2\x82 end", 100, "ok \uFFFD\uFFFD \uFFFD end"},
        {"a cut multi-byte character goes with the partial line", "\xe2\x82\xac\xe2\x82\xac\nnext\n", 7,
         "next\n"},
        {"a cut multi-byte character without a line feed", "\xe2\x82\xac\xe2\x82\xac", 4, "\uFFFD\u20ac"},
    };
    for (const auto& c : cases) {
        write_bytes(path, c.content);
        auto tail = host::logs_tail(*app, {path.string(), std::nullopt}, "host-stdio", c.max);
        ASSERT_TRUE(tail) << c.name << ": " << tail.error();
        EXPECT_EQ(*tail, c.expected) << c.name;
    }
}

TEST_F(LogFiles, TailAndRevealErrors) {
    auto capture = home.path() / "logs" / "sidecar.log";
    host::LogPaths paths{capture.string(), std::nullopt};
    // Ids are matched with case.
    auto tail = host::logs_tail(*app, paths, "HOST-STDIO");
    ASSERT_FALSE(tail);
    EXPECT_EQ(tail.error(), "unknown log id: HOST-STDIO");
    // This id is listed even though its file is missing, so the lookup succeeds and the error
    // comes from opening the file, with the path in front.
    tail = host::logs_tail(*app, paths, "host-stdio-prev");
    ASSERT_FALSE(tail);
    EXPECT_EQ(tail.error(), (home.path() / "logs" / "sidecar.log.prev").string() +
                                ": No such file or directory (os error 2)");

    std::vector<std::string> revealed;
    auto recorder = [&](const std::string& p) -> shell::Result<void> {
        revealed.push_back(p);
        return shell::ok();
    };
    auto spaced = home.path() / "my logs" / "sidecar.log";
    // The file was never created, yet its path reaches the opener with the space unescaped:
    // revealing leaves existence to the opener.
    ASSERT_TRUE(host::logs_reveal(*app, {spaced.string(), std::nullopt}, "host-stdio", recorder));
    EXPECT_EQ(revealed, std::vector<std::string>{spaced.string()});
    auto unknown = host::logs_reveal(*app, paths, "nope", recorder);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "unknown log id: nope");
    auto refused =
        host::logs_reveal(*app, paths, "host-stdio", [](const std::string&) -> shell::Result<void> {
            return shell::make_error("The name is not activatable");
        });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "could not reveal " + capture.string() + ": The name is not activatable");
}

TEST_F(LogFiles, ALogThatIsNotARegularFileCannotBeRead) {
    for (const auto& hostile : hostile_files()) {
        SCOPED_TRACE(hostile.name);
        TempDir dir;
        auto own = dir.path() / "sidecar.log";
        hostile.make(own);
        host::LogPaths paths{std::nullopt, own.string()};
        // Optional because the result is assigned inside the timed call; the check below
        // dereferences it to test the result itself, not whether one is present.
        std::optional<shell::Result<std::string>> tail;
        // The time limit turns a read that blocks into a test failure instead of a hang.
        ASSERT_TRUE(returns_within([&] { tail = host::logs_tail(*app, paths, "sidecar-own", 1024); }));
        ASSERT_FALSE(*tail);
        // rfind from position 0 tests for a prefix: the error must begin with the path, while the
        // reason may differ between kinds of file.
        EXPECT_EQ(tail->error().rfind(own.string() + ": ", 0), 0u) << tail->error();
    }
}
