// The updater against a local release server, with keys and signatures made by the minisign tool: a good
// package installs, and a changed package, another key's signature, a package signed as another release, a
// cut-short or oversized download or a malformed manifest are refused with nothing installed; the progress
// events add up to the content length; later installs in one process go on from the version installed.

#include "shell/plugins/updater.h"

#include "config/app_config.h"
#include "platform/minisign.h"
#include "platform/tar_gz.h"
#include "support/fake_backend.h"
#include "support/process_harness.h"
#include "tests/shell/local_http_server.h"
#include "tests/shell/page_driver.h"

#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sodium.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

std::string base64(const std::string& bytes) {
    // The macro's length counts the closing NUL that sodium_bin2base64 writes: 3 bytes give 5,
    // four characters and the NUL. The resize below drops it, or it would end up inside the JSON
    // strings built from the result.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);
    return out;
}

// A figure of this process's /proc status, in KiB (`key` with its colon, e.g. "VmSize:").
long status_kib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    // The key must open the line, so its colon keeps a longer name with the same beginning from
    // matching. stol skips the blanks before the figure and stops at the unit after it.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    // A key that opens no line reads as 0.
    return 0L;
}

// A TCP socket bound to a free loopback port (-1 on failure); `manifest_url` names latest.json there.
int loopback_socket(std::string& manifest_url) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    // The port stays 0, which lets the kernel pick a free one; getsockname below then writes the
    // chosen port back into `addr`. The socket is bound but does not listen: a caller either
    // closes it, to have a port that refuses, or calls listen itself.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // sin_port is in network byte order, so it is turned round before printing. On failure the
    // function returns earlier and leaves `manifest_url` as it was.
    manifest_url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/latest.json";
    return fd;
}

// Makes missing parent folders and replaces an existing file. The stream is a temporary, so the
// file is flushed and closed when the statement ends, before a tar or minisign process started
// next reads it.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A key pair made by minisign in `dir`.
struct KeyPair {
    fs::path pub, sec;
    KeyPair(const fs::path& dir, const std::string& name)
        : pub(dir / (name + ".pub")), sec(dir / (name + ".key")) {
        // -W makes a secret key without a password; otherwise minisign would ask for one, here and
        // at each signing.
        run_capture({"/usr/bin/minisign", "-G", "-W", "-p", pub.string(), "-s", sec.string()}, {});
    }
    // Signs `file` with this secret key and returns the whole text of the .minisig file. `comment`
    // becomes the trusted comment, which the updater compares with the program, version and
    // platform on offer; the default fits the fixture's package, offered as 0.2.0.
    std::string signature_of(const fs::path& file, bool legacy = false,
                             const std::string& comment = "tavrelin 0.2.0 linux-x86_64") const {
        fs::path sig = file.string() + ".minisig";
        // Tests sign the same file several times, so the earlier signature goes first: what is
        // read back cannot be left over from another key or comment.
        fs::remove(sig);
        std::vector<std::string> argv = {
            "/usr/bin/minisign", "-S", "-s", sec.string(), "-m", file.string(), "-x", sig.string(), "-t", comment};
        // Position 2 is just after -S, giving "minisign -S -l -s ...". With -l the signature is
        // made over the file's bytes themselves instead of over their hash.
        if (legacy)
            argv.insert(argv.begin() + 2, "-l");
        run_capture(argv, {});
        return read_file(sig);
    }
};

// Sets up an old install, a packed new tree and a local server in one temporary folder. A test
// puts a manifest and a package on the server, then drives the updater through run(), and
// afterwards looks at the install folder and the server's request counts. Each run() builds a new
// app, while the folder, the server's resources and its counts last for the whole test.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // sodium_init gives 0 the first time and 1 when the library is ready already, as for later
        // tests in one process; a negative value is the failure.
        ASSERT_GE(sodium_init(), 0);
        install = dir.path() / "install";
        write(install / "tavrelin", "old program");
        // The package has no old.txt, so its absence after an install shows that the tree was
        // replaced and not merely written over.
        write(install / "resources" / "old.txt", "old");
        // Made at install time; no package carries it.
        fs::create_symlink("/usr/bin/node", install / "resources" / "node");
        write(dir.path() / "tree" / "tavrelin", "new program");
        write(dir.path() / "tree" / "resources" / "sidecar" / "src" / "sidecar.mjs", "// new\n");
        // The same archive is kept twice: minisign signs the file at `package_path`, and the
        // server sends the bytes in `package`.
        package_path = dir.path() / "package.tar.gz";
        run_capture(
            {"/usr/bin/tar", "-czf", package_path.string(), "-C", (dir.path() / "tree").string(), "."}, {});
        package = read_file(package_path);
        // The result of the tar run is not looked at, so a failed packing shows up here.
        ASSERT_FALSE(package.empty());
    }

    std::string manifest(const std::string& signature, const std::string& version = "0.2.0",
                         const std::string& path = "/package.tar.gz") {
        // The signature field holds the whole .minisig text in base64, comment lines included, not
        // just the signature bytes. The version is written as given, without regard to what the
        // signature's trusted comment says; the refusal tests depend on being able to make the two
        // differ.
        return shell::Json{
            {"version", version},
            {"notes", "Faster start"},
            {"pub_date", "2026-12-01T00:00:00Z"},
            {"platforms", {{"linux-x86_64", {{"url", server.url(path)}, {"signature", base64(signature)}}}}}}
            .dump();
    }

    // A release of `version` whose program reads "program <version>", served and offered as the manifest.
    void offer_release(const std::string& version) {
        // Each version has its own tree, archive and URL path, so offering another release leaves
        // an earlier one downloadable. Only latest.json is replaced, and a check made before that
        // still has a package to fetch.
        fs::path tree = dir.path() / ("tree-" + version);
        write(tree / "tavrelin", "program " + version);
        fs::path archive = dir.path() / ("tavrelin-" + version + ".tar.gz");
        run_capture({"/usr/bin/tar", "-czf", archive.string(), "-C", tree.string(), "."}, {});
        std::string path = "/tavrelin-" + version + ".tar.gz";
        server.put(path, {read_file(archive)});
        // The trusted comment has to carry the same version as the manifest, or the check would
        // refuse the release.
        server.put("/latest.json",
                   {manifest(key.signature_of(archive, false, "tavrelin " + version + " linux-x86_64"), version,
                             path)});
    }

    // Runs the app with the updater pointed at the local server and `trusted` as its key.
    void run(const KeyPair& trusted, const std::function<void(PageDriver&)>& scenario) {
        // A new app starts again from the built-in version, 0.1.11 in these tests, whatever an
        // earlier run() installed. That is why a test can install 0.2.0 in two runs, and why the
        // test of later installs stays within one.
        auto log = std::make_shared<FakeBackendLog>();
        auto context = config::build_app_context(nullptr);
        // As with the signature, the setting is the base64 of the whole .pub file. A test can sign
        // with a key other than `trusted` to have the package refused.
        context.config.plugin_settings["updater"] = {{"endpoints", {server.url("/latest.json")}},
                                                     {"pubkey", base64(read_file(trusted.pub))}};
        shell::Builder builder;
        builder.plugin(std::make_unique<shell::plugins::UpdaterPlugin>(
            shell::plugins::UpdaterOptions{true, install, "linux-x86_64", "tavrelin"}));
        auto app = builder.build(std::move(context), make_fake_backend(log));
        // A fatal assertion leaves only this function: the scenario is then not run, but the
        // calling test goes on.
        ASSERT_TRUE(app);
        run_scenario(**app, log, scenario);
    }

    // Still reaches the folder where a local named `install` hides the member, as in the test of
    // later installs.
    const fs::path& install_dir() const { return install; }

    void expect_old_install() {
        EXPECT_EQ(read_file(install / "tavrelin"), "old program");
        EXPECT_EQ(read_file(install / "resources" / "old.txt"), "old");
        // Counts entries beside the install folder whose names begin with "install."; the folder
        // itself has no dot and is not counted. Each comparison adds 0 or 1.
        std::size_t siblings = 0;
        for (const auto& e : fs::directory_iterator(dir.path()))
            siblings += e.path().filename().string().rfind("install.", 0) == 0;
        EXPECT_EQ(siblings, 0u) << "a staging folder was left behind";
    }

    // Declared first because `key` makes its files in this folder while the members are being
    // built; members are destroyed in reverse order, so it also outlives them.
    TempDir dir;
    LocalHttpServer server;
    KeyPair key{dir.path(), "release"};
    fs::path install, package_path;
    std::string package;
};

} // namespace

TEST_F(UpdaterTest, InstallsAGoodPackageWithProgressThatAddsUpToItsLength) {
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "Ed25519 over the bytes" : "prehashed");
        // The first pass left "new program" here; the old text is put back so that the second pass
        // has to show an install of its own.
        write(install / "tavrelin", "old program");
        server.put("/latest.json", {manifest(key.signature_of(package_path, legacy))});
        server.put("/package.tar.gz", {package});
        run(key, [&](PageDriver& page) {
            auto check = page.call("plugin:updater|check", shell::Json::object());
            ASSERT_TRUE(check.ok) << check.value.dump();
            EXPECT_EQ(check.value["version"], "0.2.0");
            EXPECT_EQ(check.value["currentVersion"], "0.1.11");
            EXPECT_EQ(check.value["body"], "Faster start");
            ASSERT_TRUE(
                page.call("plugin:event|listen", {{"event", "updater://progress"}, {"handler", 1}}).ok);
            // The rid from the check ties the download and the install to that offer. The listener
            // above is registered first, so that the opening Started event is not missed.
            auto download = page.call("plugin:updater|download",
                                      {{"rid", check.value["rid"]}, {"progressEvent", "updater://progress"}});
            ASSERT_TRUE(download.ok) << download.value.dump();
            auto install_reply = page.call("plugin:updater|install", {{"rid", check.value["rid"]}});
            ASSERT_TRUE(install_reply.ok) << install_reply.value.dump();

            // The events may reach the page after the download's reply, so the sum is taken only
            // once the last event is Finished. Adding up earlier could miss chunks.
            ASSERT_TRUE(wait_until(
                [&] {
                    return !page.events("updater://progress").empty() &&
                           page.events("updater://progress").back().value("event", "") == "Finished";
                },
                std::chrono::seconds(5)));
            auto events = page.events("updater://progress");
            EXPECT_EQ(events.front()["event"], "Started");
            EXPECT_EQ(events.front()["data"]["contentLength"], package.size());
            std::uint64_t received = 0;
            for (const auto& e : events)
                if (e["event"] == "Progress")
                    received += e["data"]["chunkLength"].get<std::uint64_t>();
            EXPECT_EQ(received, package.size());
        });
        EXPECT_EQ(read_file(install / "tavrelin"), "new program");
        EXPECT_FALSE(fs::exists(install / "resources" / "old.txt"));
        EXPECT_EQ(read_file(install / "resources" / "sidecar" / "src" / "sidecar.mjs"), "// new\n");
        // The link is in no package, so it must have been carried over from the old tree.
        // read_symlink compares the target's text, and Node need not be present on the machine.
        EXPECT_EQ(fs::read_symlink(install / "resources" / "node"), "/usr/bin/node");
    }
}

TEST_F(UpdaterTest, RefusesEveryBadPackageOrManifestAndLeavesTheInstallAlone) {
    KeyPair other(dir.path(), "other");
    std::string good_signature = key.signature_of(package_path);
    std::string changed = package;
    // Flipping one bit in the middle keeps the length the same, so the download completes and only
    // the signature check can notice.
    changed[changed.size() / 2] ^= 0x01;
    struct Case {
        const char* name;
        std::string manifest;
        // In the cut-short case the second value is `cut_after`: the headers announce the full
        // length, but the connection closes after half the bytes.
        LocalHttpServer::Resource package;
        const char* error; // part of the refusal text
        // True where the manifest and the signature text are enough to refuse, such as a wrong
        // key, a wrong trusted comment or bad JSON. False where the package's bytes must be
        // fetched first, as with the changed and the cut-short one.
        bool refused_at_check;
    };
    const std::vector<Case> cases = {
        {"one byte changed", manifest(good_signature), {changed}, "does not match its signature", false},
        {"another key",
         manifest(other.signature_of(package_path)),
         {package},
         "signed with another key",
         true},
        {"signed as an older version",
         manifest(key.signature_of(package_path, false, "tavrelin 0.1.5 linux-x86_64"), "0.2.0"),
         {package},
         R"(signed as "tavrelin 0.1.5 linux-x86_64", not as "tavrelin 0.2.0 linux-x86_64")",
         true},
        {"offered as a far newer version",
         manifest(good_signature, "99.0.0"),
         {package},
         R"(signed as "tavrelin 0.2.0 linux-x86_64", not as "tavrelin 99.0.0 linux-x86_64")",
         true},
        {"signed for another platform",
         manifest(key.signature_of(package_path, false, "tavrelin 0.2.0 windows-x86_64")),
         {package},
         R"(not as "tavrelin 0.2.0 linux-x86_64")",
         true},
        {"signed with a comment of another form",
         manifest(key.signature_of(package_path, false, "tavrelin test release")),
         {package},
         R"(signed as "tavrelin test release")",
         true},
        {"cut short", manifest(good_signature), {package, package.size() / 2}, "failed", false},
        {"not JSON", "{\"version\": ", {package}, "the release manifest is not valid JSON", true},
        {"no platform",
         R"({"version":"0.2.0","platforms":{"windows-x86_64":{}}})",
         {package},
         "the release manifest has no package for linux-x86_64",
         true},
        {"bad version", R"({"version":"two","platforms":{}})", {package}, "not a semantic version", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.put("/latest.json", {c.manifest});
        server.put("/package.tar.gz", c.package);
        // The server's count runs on through all the cases, so each compares with a reading taken
        // just before its own run.
        int downloads = server.requests_for("/package.tar.gz");
        run(key, [&](PageDriver& page) {
            auto check = page.call("plugin:updater|check", shell::Json::object());
            // The return below leaves only the scenario; the look at the install folder after
            // run() still follows for these cases.
            if (c.refused_at_check) {
                ASSERT_FALSE(check.ok);
                EXPECT_NE(check.value.get<std::string>().find(c.error), std::string::npos) << check.value;
                EXPECT_EQ(server.requests_for("/package.tar.gz"), downloads) << "downloaded a package it refuses";
                return;
            }
            ASSERT_TRUE(check.ok) << check.value.dump();
            auto reply = page.call("plugin:updater|download_and_install", {{"rid", check.value["rid"]}});
            // Separates a refusal from a call that timed out, which would not be `ok` either.
            ASSERT_TRUE(reply.answered);
            ASSERT_FALSE(reply.ok);
            EXPECT_NE(reply.value.get<std::string>().find(c.error), std::string::npos) << reply.value;
            // A failed download must leave nothing behind under this rid that a separate install
            // call could still use.
            auto install_reply = page.call("plugin:updater|install", {{"rid", check.value["rid"]}});
            EXPECT_FALSE(install_reply.ok);
            EXPECT_NE(install_reply.value.get<std::string>().find("has not been downloaded"),
                      std::string::npos);
        });
        expect_old_install();
    }
}

// The .deb marks its tree as the package manager's: the updater says so at the check, without asking the
// release host, and downloads and replaces nothing there.
TEST_F(UpdaterTest, LeavesATreeOfTheSystemsPackageManagerAlone) {
    write(install / "installed-by-package-manager", "");
    // A good, newer release is on offer, so the marker file is the one thing here that can cause
    // the refusal.
    server.put("/latest.json", {manifest(key.signature_of(package_path))});
    server.put("/package.tar.gz", {package});
    run(key, [&](PageDriver& page) {
        // Each command is tried by itself, with a rid that no check handed out. The same text is
        // expected from all three, so the marker has to be noticed before the rid matters.
        for (const char* command :
             {"plugin:updater|check", "plugin:updater|download_and_install", "plugin:updater|install"}) {
            SCOPED_TRACE(command);
            auto reply = page.call(command, {{"rid", 1}});
            ASSERT_FALSE(reply.ok);
            EXPECT_EQ(reply.value, "Tavrelin was installed by the system's package manager: update it there");
        }
    });
    EXPECT_EQ(server.requests_for("/latest.json"), 0);
    EXPECT_EQ(server.requests_for("/package.tar.gz"), 0);
    expect_old_install();
}

// A package is downloaded into a file, never into memory: one far over the limit is refused as it comes
// in, whether or not the server announced its size, and the updater's memory stays where it was.
TEST_F(UpdaterTest, RefusesAnOversizedPackageWithoutHoldingIt) {
    // VmHWM is the highest resident size so far, so a buffer that was filled and freed again
    // before the reading still counts.
    auto resident_kib = [] { return status_kib("VmHWM:"); };
    server.put("/latest.json", {manifest(key.signature_of(package_path))});
    for (bool announce : {true, false}) {
        SCOPED_TRACE(announce ? "length announced" : "length not announced");
        // The body is 1 GiB plus 200 MiB, 1283457024 bytes against the limit of 1073741824.
        // Unannounced, it can be found too large only by counting what arrives. The signature
        // belongs to the small package, which does not matter: the size is refused first.
        server.put("/package.tar.gz", {{}, std::string::npos, (std::uint64_t(1) << 30) + (200u << 20), announce});
        // The peak is counted from here on.
        std::ofstream("/proc/self/clear_refs") << "5";
        // Writing 5 to clear_refs has just lowered the recorded peak to the present resident size,
        // so the second pass does not start from the first one's peak.
        long before = resident_kib();
        run(key, [&](PageDriver& page) {
            auto check = page.call("plugin:updater|check", shell::Json::object());
            ASSERT_TRUE(check.ok) << check.value.dump();
            auto reply = page.call("plugin:updater|download_and_install", {{"rid", check.value["rid"]}},
                                   std::chrono::seconds(120));
            ASSERT_TRUE(reply.answered);
            ASSERT_FALSE(reply.ok);
            EXPECT_NE(reply.value.get<std::string>().find("is larger than 1073741824 bytes"), std::string::npos)
                << reply.value;
        });
        // The server runs in this process too, and its 1 MiB filler counts as well. 128 MiB leaves
        // room for that and for the app, yet is far below the 1 GiB that a package held in memory
        // would take.
        EXPECT_LT(resident_kib() - before, 128L * 1024) << "KiB more at the peak of the download";
        expect_old_install();
    }
}

// Offered again before the restart, a newer release installs over the one just installed, and one that is
// not newer than that is refused, even when it was offered before the install.
TEST_F(UpdaterTest, LaterInstallsInOneProcessGoOnFromTheVersionInstalled) {
    run(key, [&](PageDriver& page) {
        // Uses EXPECT because a fatal assertion cannot return from a lambda that gives a value.
        // The result is null when the updater has nothing newer to offer.
        auto check_for = [&](const std::string& version) {
            offer_release(version);
            auto check = page.call("plugin:updater|check", shell::Json::object());
            EXPECT_TRUE(check.ok) << check.value.dump();
            return check.value;
        };
        auto install = [&](const shell::Json& offer) {
            return page.call("plugin:updater|download_and_install", {{"rid", offer["rid"]}});
        };
        // Both checks are made while 0.1.11 is the current version, so both releases are offered.
        // The second check must not make the first one's rid useless, as `newer` is installed
        // after it.
        shell::Json newer = check_for("0.3.0");
        shell::Json older = check_for("0.2.0");
        ASSERT_EQ(older["version"], "0.2.0");
        auto first = install(newer);
        ASSERT_TRUE(first.ok) << first.value.dump();
        EXPECT_EQ(read_file(install_dir() / "tavrelin"), "program 0.3.0");

        // 0.2.0 was newer when it was offered, but 0.3.0 has been installed since. The comparison
        // therefore has to be made again at install time, against the version installed and not
        // the one running.
        auto downgrade = install(older);
        ASSERT_FALSE(downgrade.ok);
        EXPECT_EQ(downgrade.value,
                  "the update 0.2.0 is not newer than 0.3.0, the version installed already; it is not installed");
        EXPECT_EQ(read_file(install_dir() / "tavrelin"), "program 0.3.0");
        EXPECT_TRUE(check_for("0.3.0").is_null()) << "offered the version installed again";

        // 0.4.0 is above the installed 0.3.0, so the refusal before it must not have blocked
        // further installs.
        auto second = install(check_for("0.4.0"));
        ASSERT_TRUE(second.ok) << second.value.dump();
        EXPECT_EQ(read_file(install_dir() / "tavrelin"), "program 0.4.0");
    });
}

TEST_F(UpdaterTest, OffersNothingWhenTheManifestIsNotNewer) {
    // The same version, an older one and the same with a leading v. 0.1.2 is older because 2 is
    // less than 11 as a number; compared as text it would come after 0.1.11.
    for (const char* version : {"0.1.11", "0.1.2", "v0.1.11"}) {
        SCOPED_TRACE(version);
        // The signature still names 0.2.0, which would be refused for a newer offer. Here the
        // check succeeds with null, so whether the version is newer is decided before the
        // signature's comment is compared.
        server.put("/latest.json", {manifest(key.signature_of(package_path), version)});
        run(key, [&](PageDriver& page) {
            auto check = page.call("plugin:updater|check", shell::Json::object());
            ASSERT_TRUE(check.ok) << check.value.dump();
            EXPECT_TRUE(check.value.is_null());
        });
    }
}

// The page checks at every load: a finished check's thread, and its stack, do not stay until exit.
TEST_F(UpdaterTest, FinishedChecksLeaveNoThreadsBehind) {
    // VmSize counts mapped address space, so a thread's stack shows in full even when few of its
    // pages were touched; the resident size would hardly move.
    auto mapped_kib = [] { return status_kib("VmSize:"); };
    server.put("/latest.json", {manifest(key.signature_of(package_path), "0.1.11")});
    run(key, [&](PageDriver& page) {
        // The first checks may map memory that is then kept for reuse, so a few are made before
        // the starting figure is read.
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(page.call("plugin:updater|check", shell::Json::object()).ok);
        long before = mapped_kib();
        // Stacks left by all forty would add 40 * 8192 = 327680 KiB, more than three times the
        // 102400 KiB allowed below.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(page.call("plugin:updater|check", shell::Json::object()).ok);
        // Forty unjoined threads would hold forty stacks of 8 MiB each.
        EXPECT_LT(mapped_kib() - before, 100L * 1024) << "KiB more mapped after 40 checks";
    });
}

// A manifest that cannot be fetched (a port nobody listens on, a server without it) reads as one plain
// sentence; what the transfers said goes to the log.
TEST_F(UpdaterTest, AManifestThatCannotBeFetchedGivesAPlainTextAndLogsTheDetail) {
    std::string refused;
    int closed = loopback_socket(refused);
    ASSERT_GE(closed, 0);
    ::close(closed);

    auto log = std::make_shared<FakeBackendLog>();
    auto context = config::build_app_context(nullptr);
    // The first endpoint refuses the connection and the second answers 404, since nothing was put
    // on this test's server. Both have to fail for the check to fail.
    context.config.plugin_settings["updater"]["endpoints"] = {refused, server.url("/latest.json")};
    shell::Builder builder;
    builder.plugin(std::make_unique<shell::plugins::UpdaterPlugin>(
        shell::plugins::UpdaterOptions{true, install_dir(), "linux-x86_64", "tavrelin"}));
    auto app = builder.build(std::move(context), make_fake_backend(log));
    ASSERT_TRUE(app);
    // Capturing has to begin before the scenario and end after it. A failed assertion inside the
    // scenario leaves only the lambda, so the captured text is still collected.
    testing::internal::CaptureStderr();
    run_scenario(**app, log, [](PageDriver& page) {
        auto check = page.call("plugin:updater|check", shell::Json::object());
        ASSERT_FALSE(check.ok);
        EXPECT_EQ(check.value,
                  "could not check for updates: the update server could not be reached; try again later");
    });
    std::string logged = testing::internal::GetCapturedStderr();
    // The URL shows that the refused connection was logged, and the 404 below that the second
    // endpoint was tried as well.
    EXPECT_NE(logged.find(refused), std::string::npos) << logged;
    EXPECT_NE(logged.find("404"), std::string::npos) << logged;
}

TEST(UpdaterExit, ACheckWhoseServerNeverAnswersDoesNotHoldUpTheExit) {
    // Connections complete in the kernel's backlog, but nothing is ever accepted or answered.
    std::string endpoint;
    int listener = loopback_socket(endpoint);
    ASSERT_GE(listener, 0);
    // The kernel completes up to a small backlog of connections without accept, so the client
    // connects, sends its request and then waits for an answer.
    ASSERT_EQ(::listen(listener, 8), 0);

    auto log = std::make_shared<FakeBackendLog>();
    auto context = config::build_app_context(nullptr);
    context.config.plugin_settings["updater"]["endpoints"] = {endpoint};
    shell::Builder builder;
    builder.plugin(std::make_unique<shell::plugins::UpdaterPlugin>(shell::plugins::UpdaterOptions{true}));
    auto app = builder.build(std::move(context), make_fake_backend(log));
    ASSERT_TRUE(app);
    // The app runs on another thread so that this one can put a time limit on its exit; called
    // directly, a stalled exit would simply hang the test.
    auto run = std::async(std::launch::async, [&] {
        run_scenario(**app, log, [](PageDriver& page) {
            // The check is still waiting on its server when the app is asked to exit.
            EXPECT_FALSE(
                page.call("plugin:updater|check", shell::Json::object(), std::chrono::milliseconds(300))
                    .answered);
        });
    });
    // Well short of the transfer's own 60 s stall limit.
    EXPECT_EQ(run.wait_for(std::chrono::seconds(15)), std::future_status::ready)
        << "the exit waited for the stalled check";
    // Reached after a timeout too, as EXPECT does not stop the test. The thread uses `app` and
    // `log` by reference, so it must end before they are destroyed. The listener is closed only
    // afterwards: closing it earlier would reset the waiting connection and free the stalled
    // check.
    run.wait();
    ::close(listener);
}

TEST(Minisign, RefusesATamperedTrustedComment) {
    TempDir dir;
    KeyPair key(dir.path(), "k");
    // No newline is added, so the file's bytes are exactly the "payload" string verified below.
    write(dir.path() / "file", "payload");
    std::string signature = key.signature_of(dir.path() / "file", false, "tavrelin test release");
    // The untouched signature has to pass first, so that the later refusal can come only from the
    // changed comment.
    ASSERT_TRUE(platform::minisign_verify("payload", read_file(key.pub), signature));
    std::string tampered = signature;
    // Changes only the case of eight letters. The signature over the file's bytes still holds, so
    // the refusal must come from minisign's second signature, which covers the trusted comment as
    // well.
    tampered.replace(tampered.find("tavrelin test release"), 8, "TAVRELIN");
    auto result = platform::minisign_verify("payload", read_file(key.pub), tampered);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("trusted comment"), std::string::npos);
}

TEST(TarGz, RefusesPathsAndLinksThatLeaveTheFolder) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<std::string> tar_args; // after -czf ARCHIVE
    };
    write(dir.path() / "src" / "a.txt", "a");
    // tar stores these as links and does not follow them, so their targets need not exist.
    // Unpacked into `out`, "up" would lead above that folder and "abs" to a fixed place outside
    // it.
    fs::create_symlink("../../etc", dir.path() / "src" / "up");
    fs::create_symlink("/etc", dir.path() / "src" / "abs");
    // By itself tar would not store such names: --transform turns "a.txt" into "../a.txt", and -P
    // keeps the leading slash that tar otherwise strips.
    const std::vector<Case> cases = {
        {"dot-dot path", {"-C", (dir.path() / "src").string(), "--transform", "s,^,../,", "a.txt"}},
        {"absolute path", {"-P", (dir.path() / "src" / "a.txt").string()}},
        {"link up", {"-C", (dir.path() / "src").string(), "up"}},
        {"absolute link", {"-C", (dir.path() / "src").string(), "abs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path archive = dir.path() / "a.tar.gz";
        std::vector<std::string> argv = {"/usr/bin/tar", "-czf", archive.string()};
        argv.insert(argv.end(), c.tar_args.begin(), c.tar_args.end());
        run_capture(argv, {});
        fs::path out = dir.path() / "out";
        // Emptied for each case, so that nothing unpacked by an earlier one can affect the result.
        fs::remove_all(out);
        fs::create_directories(out);
        auto result = platform::unpack_tar_gz(read_file(archive), out);
        EXPECT_FALSE(result);
        // "../a.txt" unpacked from `out` would land exactly here; the source file lies in src and
        // does not disturb the check.
        EXPECT_FALSE(fs::exists(dir.path() / "a.txt"));
    }
}
