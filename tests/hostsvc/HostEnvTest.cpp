// The host-environment file: the strict reader of the file, the reader of the command argument, the exact
// bytes written, and the child's environment.

#include "config/app_config.h"
#include "host/host_env.h"
#include "shell/app.h"
#include "support/fake_backend.h"
#include "support/hostile_files.h"
#include "support/process_harness.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <thread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using host::HostEnv;

namespace {

struct TextCase {
    const char* name;
    std::string text;
    std::optional<HostEnv> expected; // nothing: refused
};

const HostEnv kDefaults{true, false};

void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Another program's change reaches the answer once the kernel's report of it has; a stale answer that
// never goes away shows as the last one seen.
std::string answer_once_settled(const std::function<std::string()>& get, const std::string& expected) {
    std::string answer = get();
    for (int i = 0; i < 500 && answer != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        answer = get();
    }
    return answer;
}

} // namespace

TEST(HostEnvReader, FileTextAcceptedAndRefusedForms) {
    const std::vector<TextCase> cases = {
        {"empty object", "{}", HostEnv{true, false}},
        {"only debug false", R"({"debugJudgment":false})", HostEnv{false, false}},
        {"only insecure true", R"({"insecurePaperAutounlock":true})", HostEnv{true, true}},
        {"both, reversed order", R"({"insecurePaperAutounlock":true,"debugJudgment":false})",
         HostEnv{false, true}},
        {"as written", "{\n  \"debugJudgment\": false,\n  \"insecurePaperAutounlock\": true\n}",
         HostEnv{false, true}},
        {"extra keys of any shape skipped",
         R"({"x":{"debugJudgment":"no","y":[1,null,{"z":2}]},"debugJudgment":false,"n":3,"s":"t"})",
         HostEnv{false, false}},
        {"key case matters", R"({"DebugJudgment":false})", HostEnv{true, false}},
        {"array of one", "[false]", HostEnv{false, false}},
        {"array of two", "[false,true]", HostEnv{false, true}},
        {"empty array", "[]", HostEnv{true, false}},
        {"whitespace around", " \t\r\n{\"debugJudgment\":false} \n\r\t ", HostEnv{false, false}},
        {"string for a switch", R"({"debugJudgment":"false"})", std::nullopt},
        {"number for a switch", R"({"debugJudgment":0})", std::nullopt},
        {"null for a switch", R"({"insecurePaperAutounlock":null})", std::nullopt},
        {"object for a switch", R"({"debugJudgment":{}})", std::nullopt},
        {"duplicate switch", R"({"debugJudgment":false,"debugJudgment":false})", std::nullopt},
        {"duplicate second switch", R"({"insecurePaperAutounlock":true,"insecurePaperAutounlock":true})",
         std::nullopt},
        {"three elements", "[true,false,true]", std::nullopt},
        {"non-boolean element", "[true,1]", std::nullopt},
        {"nested array element", "[[true]]", std::nullopt},
        {"top-level null", "null", std::nullopt},
        {"top-level boolean", "true", std::nullopt},
        {"top-level number", "1", std::nullopt},
        {"top-level string", "\"x\"", std::nullopt},
        {"byte-order mark", "\xEF\xBB\xBF{}", std::nullopt},
        {"trailing text", "{} x", std::nullopt},
        {"second value", "{}{}", std::nullopt},
        {"NUL after the value", std::string("{\"debugJudgment\":false}") + '\0', std::nullopt},
        {"NUL then text", std::string("{\"debugJudgment\":false}") + '\0' + "x", std::nullopt},
        {"not JSON", "debugJudgment=false", std::nullopt},
        {"empty text", "", std::nullopt},
        {"truncated", "{\n  \"debugJudgment\": fal", std::nullopt},
        {"invalid UTF-8 in a skipped key", "{\"a\xff\":1,\"debugJudgment\":false}", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = host::host_env_from_text(c.text);
        if (c.expected) {
            ASSERT_TRUE(result) << c.name << ": " << result.error();
            EXPECT_EQ(*result, *c.expected) << c.name;
        } else {
            EXPECT_FALSE(result) << c.name;
        }
    }
}

TEST(HostEnvReader, ArgumentAcceptedAndRefusedForms) {
    struct Case {
        const char* json;
        std::optional<HostEnv> expected;
    };
    const std::vector<Case> cases = {
        {"{}", HostEnv{true, false}},
        {R"({"debugJudgment":false,"other":"x"})", HostEnv{false, false}},
        {R"({"insecurePaperAutounlock":true})", HostEnv{true, true}},
        {"[false]", HostEnv{false, false}},
        {"[false,true]", HostEnv{false, true}},
        {"[]", HostEnv{true, false}},
        {R"({"debugJudgment":"true"})", std::nullopt},
        {R"({"insecurePaperAutounlock":1})", std::nullopt},
        {"[true,true,true]", std::nullopt},
        {"[null]", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"\"{}\"", std::nullopt},
        {"3", std::nullopt},
    };
    for (const auto& c : cases) {
        auto result = host::host_env_from_json(shell::Json::parse(c.json));
        if (c.expected) {
            ASSERT_TRUE(result) << c.json << ": " << result.error();
            EXPECT_EQ(*result, *c.expected) << c.json;
        } else {
            EXPECT_FALSE(result) << c.json;
        }
    }
}

TEST(HostEnvFile, WritesTheExactPrettyBytesAndReadsThemBack) {
    TempDir dir;
    auto path = dir.path() / "new" / "folder" / "host-env.json";
    struct Case {
        HostEnv env;
        const char* bytes;
    };
    for (const Case& c :
         {Case{{true, false}, "{\n  \"debugJudgment\": true,\n  \"insecurePaperAutounlock\": false\n}"},
          Case{{false, true}, "{\n  \"debugJudgment\": false,\n  \"insecurePaperAutounlock\": true\n}"}}) {
        ASSERT_TRUE(host::write_host_env_file(path, c.env));
        EXPECT_EQ(read_file(path), c.bytes);
        EXPECT_EQ(host::load_host_env_file(path), c.env);
    }
    // Only the file is left in the folder: the temporary one was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
    // Ours alone, as are the folders made for it.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST(HostEnvFile, RewriteDropsUnknownKeysAndKeepsTheOldFileWhenTheWriteFails) {
    TempDir dir;
    auto path = dir.path() / "host-env.json";
    write_text(path, R"({"debugJudgment":false,"legacy":[1,2]})");
    auto env = host::load_host_env_file(path);
    EXPECT_EQ(env, (HostEnv{false, false}));
    ASSERT_TRUE(host::write_host_env_file(path, env));
    EXPECT_EQ(read_file(path), "{\n  \"debugJudgment\": false,\n  \"insecurePaperAutounlock\": false\n}");

    // The new content cannot replace the file (here a folder stands in its place): the error names the
    // file, and what stood there is untouched with no temporary file left beside it.
    auto other = dir.path() / "other" / "host-env.json";
    std::filesystem::create_directories(other / "keep");
    auto failed = host::write_host_env_file(other, HostEnv{true, true});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), other.string() + ": Is a directory (os error 21)");
    EXPECT_TRUE(std::filesystem::exists(other / "keep"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other.parent_path()), {}), 1);

    // A folder that cannot be created: the error names the folder.
    write_text(dir.path() / "plain", "x");
    auto blocked = host::write_host_env_file(dir.path() / "plain" / "sub" / "host-env.json", HostEnv{});
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error(), (dir.path() / "plain" / "sub").string() + ": Not a directory (os error 20)");
}

TEST(HostEnvFile, MissingOrUnparsableFileGivesTheDefaultsAndTheChildStillGetsDebugJudgment) {
    TempDir dir;
    auto path = dir.path() / "host-env.json";
    EXPECT_EQ(host::load_host_env_file(path), kDefaults);
    write_text(path, "{\"debugJudgment\": false,"); // a write cut short
    HostEnv env = host::load_host_env_file(path);
    EXPECT_EQ(env, kDefaults);

    // The host's own environment carried both variables; the child gets only what the record says.
    std::map<std::string, std::string> child{
        {"TAVRELIN_INSECURE_PAPER_AUTOUNLOCK", "1"}, {"TAVRELIN_DEBUG_JUDGMENT", "yes"}, {"PATH", "/bin"}};
    host::apply_host_env(env, child);
    EXPECT_EQ(child,
              (std::map<std::string, std::string>{{"PATH", "/bin"}, {"TAVRELIN_DEBUG_JUDGMENT", "1"}}));
    host::apply_host_env(HostEnv{false, true}, child);
    EXPECT_EQ(child, (std::map<std::string, std::string>{{"PATH", "/bin"},
                                                         {"TAVRELIN_INSECURE_PAPER_AUTOUNLOCK", "1"}}));
}

TEST(HostEnvFile, AnythingButASmallRegularFileReadsAsTheDefaults) {
    for (const auto& hostile : hostile_files()) {
        SCOPED_TRACE(hostile.name);
        TempDir dir;
        auto path = dir.path() / "host-env.json";
        hostile.make(path);
        HostEnv env{false, true};
        ASSERT_TRUE(returns_within([&] { env = host::load_host_env_file(path); }));
        EXPECT_EQ(env, kDefaults);
    }
    // Well formed, but padded far past any file the host writes: not read at all.
    TempDir dir;
    auto path = dir.path() / "host-env.json";
    write_text(path, R"({"debugJudgment":false})" + std::string(64 * 1024, ' '));
    EXPECT_EQ(host::load_host_env_file(path), kDefaults);
}

TEST(HostEnvCommands, AnswerIsTheCompactObjectText) {
    for (HostEnv env :
         {HostEnv{true, false}, HostEnv{false, true}, HostEnv{true, true}, HostEnv{false, false}}) {
        auto answer = host::host_env_to_text(env);
        ASSERT_NE(answer.text(), nullptr);
        EXPECT_EQ(*answer.text(), host::host_env_to_json(env).dump());
    }
}

TEST(HostEnvCommands, GetAndSetThroughTheAppDataFolder) {
    TempDir home;
    ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    shell::Builder builder;
    auto app = builder.build(config::build_app_context(nullptr),
                             make_fake_backend(std::make_shared<FakeBackendLog>()));
    ASSERT_TRUE(app);
    EXPECT_EQ(host::host_env_get(**app).json().dump(),
              R"({"debugJudgment":true,"insecurePaperAutounlock":false})");

    auto env = host::host_env_from_json(shell::Json::object());
    ASSERT_TRUE(env);
    ASSERT_TRUE(host::host_env_set(**app, HostEnv{false, true}));
    auto path = host::host_env_path(**app);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, home.path() / "data" / "io.halvorn.tavrelin" / "host-env.json");
    EXPECT_EQ(host::host_env_get(**app).json().dump(),
              R"({"debugJudgment":false,"insecurePaperAutounlock":true})");
    ASSERT_TRUE(host::host_env_set(**app, *env));
    EXPECT_EQ(read_file(*path), "{\n  \"debugJudgment\": true,\n  \"insecurePaperAutounlock\": false\n}");
}

TEST(HostEnvCommands, GetSeesEveryChangeOfTheFile) {
    TempDir home;
    ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    auto app = shell::Builder().build(config::build_app_context(nullptr),
                                      make_fake_backend(std::make_shared<FakeBackendLog>()));
    ASSERT_TRUE(app);
    auto path = host::host_env_path(**app);
    ASSERT_TRUE(path);
    std::function<std::string()> get = [&] { return host::host_env_get(**app).json().dump(); };
    auto settled = [&](const std::string& expected) { return answer_once_settled(get, expected); };
    ASSERT_TRUE(host::host_env_set(**app, HostEnv{false, true}));
    EXPECT_EQ(get(), R"({"debugJudgment":false,"insecurePaperAutounlock":true})");
    // Edited in place by hand, at once and to the same size: same inode, same size, maybe the same time.
    write_text(*path, R"({"debugJudgment":true ,"insecurePaperAutounlock":false})");
    EXPECT_EQ(settled(R"({"debugJudgment":true,"insecurePaperAutounlock":false})"),
              R"({"debugJudgment":true,"insecurePaperAutounlock":false})");
    write_text(*path, R"({"debugJudgment":false,"insecurePaperAutounlock":true })");
    EXPECT_EQ(settled(R"({"debugJudgment":false,"insecurePaperAutounlock":true})"),
              R"({"debugJudgment":false,"insecurePaperAutounlock":true})");
    // Put back with its old time, as a copy that keeps times does: the change time still tells.
    timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
    write_text(*path, R"({"debugJudgment":true ,"insecurePaperAutounlock":false})");
    ASSERT_EQ(::utimensat(AT_FDCWD, path->c_str(), old_times, 0), 0);
    EXPECT_EQ(settled(R"({"debugJudgment":true,"insecurePaperAutounlock":false})"),
              R"({"debugJudgment":true,"insecurePaperAutounlock":false})");
    ASSERT_TRUE(host::host_env_set(**app, HostEnv{false, true}));
    std::filesystem::remove(*path);
    EXPECT_EQ(settled(R"({"debugJudgment":true,"insecurePaperAutounlock":false})"),
              R"({"debugJudgment":true,"insecurePaperAutounlock":false})");
    ASSERT_TRUE(host::host_env_set(**app, HostEnv{true, true}));
    EXPECT_EQ(get(), R"({"debugJudgment":true,"insecurePaperAutounlock":true})");
}

// The answer comes from memory between changes: whatever replaces the file, however it gets there, reaches
// the answer, and nothing put in its place blocks it.
TEST(HostEnvCommands, GetSeesTheFileReplacedMovedOrReachedThroughALink) {
    TempDir home;
    ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    auto app = shell::Builder().build(config::build_app_context(nullptr),
                                      make_fake_backend(std::make_shared<FakeBackendLog>()));
    ASSERT_TRUE(app);
    auto path = host::host_env_path(**app);
    ASSERT_TRUE(path);
    auto folder = path->parent_path();
    std::function<std::string()> get = [&] { return host::host_env_get(**app).json().dump(); };
    auto settled = [&](const std::string& expected) { return answer_once_settled(get, expected); };
    const std::string off = R"({"debugJudgment":false,"insecurePaperAutounlock":true})";
    const std::string on = R"({"debugJudgment":true,"insecurePaperAutounlock":false})";

    // No folder yet, then the folder and the file appear: the host's own write is seen at once.
    EXPECT_EQ(get(), on);
    ASSERT_TRUE(host::host_env_set(**app, HostEnv{false, true}));
    EXPECT_EQ(get(), off);
    EXPECT_EQ(get(), off);

    // Anything else put in its place reads as the defaults, without blocking; the file put back is read
    // again.
    for (const auto& hostile : hostile_files()) {
        SCOPED_TRACE(hostile.name);
        std::filesystem::remove_all(*path);
        hostile.make(*path);
        std::string answer;
        ASSERT_TRUE(returns_within([&] { answer = settled(on); }));
        EXPECT_EQ(answer, on);
        std::filesystem::remove_all(*path);
        ASSERT_TRUE(host::host_env_set(**app, HostEnv{false, true}));
        EXPECT_EQ(get(), off);
    }
    write_text(*path, R"({"debugJudgment":false})" + std::string(64 * 1024, ' '));
    EXPECT_EQ(settled(on), on);

    // A link to a file elsewhere: an edit of that file, under its own name, is seen through the link.
    TempDir elsewhere;
    auto target = elsewhere.path() / "env.json";
    write_text(target, off);
    std::filesystem::remove(*path);
    std::filesystem::create_symlink(target, *path);
    EXPECT_EQ(settled(off), off);
    write_text(target, on);
    EXPECT_EQ(settled(on), on);
    // A link that leads nowhere, and then somewhere.
    write_text(target, off);
    EXPECT_EQ(settled(off), off);
    std::filesystem::remove(target);
    EXPECT_EQ(settled(on), on);
    write_text(target, off);
    EXPECT_EQ(settled(off), off);

    // The whole folder moved away and another put in its place.
    std::filesystem::rename(folder, home.path() / "moved");
    EXPECT_EQ(settled(on), on);
    ASSERT_TRUE(host::host_env_set(**app, HostEnv{false, true}));
    EXPECT_EQ(get(), off);
    std::filesystem::remove(home.path() / "moved" / "host-env.json");
    write_text(home.path() / "moved" / "host-env.json", on);
    // Other files of the folder come and go without changing the answer.
    write_text(folder / "other.json", on);
    std::filesystem::rename(folder / "other.json", folder / "other-too.json");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(get(), off);
}
