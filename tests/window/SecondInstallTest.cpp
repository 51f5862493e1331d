// Two updates in one run of the real host, installed into a copy of the program's folder from a release
// server of the test's own: the second, offered only after the first was installed, installs too (the
// running program's own file is the old tree's by then), and the one just installed is not offered again.

#include "base/json.h"
#include "support/x11_window.h"
#include "tests/shell/local_http_server.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The page script and the test body move in step: the script polls the updater for 0.2.0 and then
// 0.3.0, and the test changes the served manifest once the first install is reported. Console
// lines starting with `e2e:` carry the progress to the test through the host's stderr. An offer of
// another version than the wanted one throws, which ends the script with an `e2e:error=` line. The
// fixture signs the packages with a key pair made for the run, and each manifest quotes a
// package's signature, so packages come before manifests.
constexpr const char* kTwoInstalls = R"(
(async () => {
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));
  for (const wanted of ['0.2.0', '0.3.0']) {
    let update = null;
    for (let i = 0; i < 200 && !(update && update.version === wanted); i += 1) {
      update = await hostBridge.invoke('plugin:updater|check', {});
      if (update && update.version !== wanted) throw new Error('offered ' + update.version);
      if (!update) await pause(150);
    }
    await hostBridge.invoke('plugin:updater|download_and_install', {rid: update.rid});
    console.log('e2e:installed=' + update.version);
  }
})().catch((e) => console.log('e2e:error=' + String(e && e.message ? e.message : e)));
)";

class SecondInstallTest : public RealWindowTest {
protected:
    std::string capture(const std::vector<std::string>& argv) { return run_capture(argv, env, 60s); }

    // A package of the program that reads `version` in RELEASE, signed as that release.
    std::string signed_package(const std::string& version, const fs::path& keys, std::string& signature) {
        // Both packages carry the same binary, so RELEASE is the one file that tells which version
        // is installed. `-C` with `.` packs the tree's contents without a `release-0.2.0` folder
        // around them.
        fs::path tree = home.path() / ("release-" + version);
        fs::create_directories(tree);
        fs::copy_file(TAVRELIN_BINARY, tree / program);
        std::ofstream(tree / "RELEASE") << version;
        fs::path package = home.path() / ("tavrelin-" + version + ".tar.gz");
        capture({"/usr/bin/tar", "-czf", package.string(), "-C", tree.string(), "."});
        fs::path sig = package.string() + ".minisig";
        capture({"/usr/bin/minisign", "-S", "-s", (keys / "release.key").string(), "-m", package.string(), "-x",
                 sig.string(), "-t", "tavrelin " + version + " linux-x86_64"});
        // The caller gets two results: the base64 text of the whole .minisig file here, and the
        // package's raw bytes as the return value.
        signature = base64_of(sig);
        return read_file(package);
    }
    std::string base64_of(const fs::path& file) {
        std::string text = capture({"/usr/bin/base64", "-w0", file.string()});
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    // The URL has to match the path the test gives to server.put: version 0.2.0 yields
    // `/tavrelin-0.2.0.tar.gz`.
    std::string manifest(const std::string& version, const std::string& signature) {
        return shell::Json{{"version", version},
                           {"platforms",
                            {{"linux-x86_64",
                              {{"url", server.url("/tavrelin-" + version + ".tar.gz")}, {"signature", signature}}}}}}
            .dump();
    }

    const std::string program = fs::path(TAVRELIN_BINARY).filename().string();
    LocalHttpServer server;
};

} // namespace

TEST_F(SecondInstallTest, ASecondUpdateInTheSameRunInstallsOverTheFirst) {
    const fs::path install = home.path() / "install";
    fs::create_directories(install);
    // The host runs from this copy, so the updates land here and not on the built binary. The
    // folder starts without a RELEASE file, so the one read later must come from a package.
    fs::copy_file(TAVRELIN_BINARY, install / program);
    const fs::path keys = home.path() / "keys";
    fs::create_directories(keys);
    // `-W` makes a key without a password, so the signing calls can run with nobody to answer a
    // prompt.
    capture({"/usr/bin/minisign", "-G", "-W", "-p", (keys / "release.pub").string(), "-s",
             (keys / "release.key").string()});
    std::string first_signature, second_signature;
    std::string first = signed_package("0.2.0", keys, first_signature);
    std::string second = signed_package("0.3.0", keys, second_signature);
    server.put("/tavrelin-0.2.0.tar.gz", {first});
    server.put("/tavrelin-0.3.0.tar.gz", {second});
    // Both packages are already being served, and this manifest alone decides which of them is
    // offered.
    server.put("/latest.json", {manifest("0.2.0", first_signature)});

    keep_sidecar_out(env, home.path());
    set_page_script(env, home.path(), kTwoInstalls);
    env["TAVRELIN_TEST_UPDATER_ENDPOINT"] = server.url("/latest.json");
    env["TAVRELIN_TEST_UPDATER_PUBKEY"] = base64_of(keys / "release.pub");
    Process host({(install / program).string()}, env, home.path(), "host");

    ASSERT_TRUE(host.wait_for_output("e2e:installed=0.2.0", 90s, true)) << host.stderr_text();
    EXPECT_EQ(read_file(install / "RELEASE"), "0.2.0");
    // Swapped only after the first install is reported: a script still waiting for 0.2.0 would
    // throw on an offer of 0.3.0. Until the swap the script may already be polling for 0.3.0
    // against the old manifest, and being offered 0.2.0 again would end it with an error.
    server.put("/latest.json", {manifest("0.3.0", second_signature)});
    ASSERT_TRUE(wait_until(
        [&] {
            // An error line ends the wait too, so a failed script is reported at once and not
            // after 90 seconds. The check after the wait tells the two outcomes apart.
            std::string out = host.stderr_text();
            return out.find("e2e:installed=0.3.0") != std::string::npos ||
                   out.find("e2e:error=") != std::string::npos;
        },
        90s));
    ASSERT_EQ(host.stderr_text().find("e2e:error="), std::string::npos) << host.stderr_text();
    EXPECT_EQ(read_file(install / "RELEASE"), "0.3.0");

    std::string window = main_window_id(env);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(request_window_close(display.display(), window));
    EXPECT_TRUE(host.wait_for_exit(20s).has_value());
}
