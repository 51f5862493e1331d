#pragma once

// The updater plugin: reads the release manifest from the configured endpoints, downloads the package for
// this platform with progress events into a private temporary file, verifies its minisign signature
// against the configured key and installs it by swapping the install folder, unless the system's package
// manager installed that folder. A package installs only as what it was signed as: its trusted comment
// must name the offered version and this platform, and that version must be newer than the running one
// and than any installed since the start.
// Commands are answered from the plugin's own worker threads, so a slow download never blocks the UI thread
// or the runtime's pools; on exit they are cancelled and joined.

#include "platform/private_temp_file.h"
#include "shell/plugin.h"
#include "shell/semver.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace shell::plugins {

struct UpdaterOptions {
    // Only tests build the updater with plain HTTP allowed (their server runs on 127.0.0.1).
    bool allow_plain_http = false;
    // The folder that holds the program and its resources; by default the running executable's folder.
    std::optional<std::filesystem::path> install_dir;
    std::string target = "linux-x86_64";
    // The program's file name inside the install folder; by default the running executable's.
    std::optional<std::string> program_file;
};

class UpdaterPlugin final : public Plugin {
public:
    explicit UpdaterPlugin(UpdaterOptions options = {}) : m_options(std::move(options)) {}
    ~UpdaterPlugin() override;

    std::string name() const override { return "updater"; }
    Result<void> initialize(App& app, const Json& settings) override;
    bool handle(App& app, const std::string& command, PageCall& call) override;
    void on_exit(App& app) override;

    const Json& settings() const { return m_settings; }

private:
    struct Update {
        SemVer version;
        std::string url;
        std::string signature_file;
        std::shared_ptr<platform::PrivateTempFile> package; // set once downloaded and verified
    };

    void start_job(std::function<void()> job);
    Result<Json> check(const SemVer& current);
    // The version an offer must be newer than: the running one, or the one installed since, if newer.
    SemVer version_floor(const SemVer& current);
    Result<void> still_newer(const Update& update);
    Result<void> download(App& app, std::uint64_t rid, const std::string& progress_event);
    Result<void> install(std::uint64_t rid);
    // The folder an update replaces, or why it must not be replaced.
    Result<std::filesystem::path> replaceable_install_dir() const;
    Result<Update> update_for(std::uint64_t rid);

    UpdaterOptions m_options;
    Json m_settings;
    std::vector<std::string> m_endpoints;
    std::string m_public_key_file; // the .pub text
    std::optional<std::string> m_settings_error;
    std::string m_program_file; // read at start: the running program's file is gone once an update is in
    SemVer m_running;

    std::mutex m_mutex;
    std::map<std::uint64_t, Update> m_updates;
    std::uint64_t m_next_rid = 1;
    std::optional<SemVer> m_installed; // under m_mutex: the version installed since the start
    std::mutex m_install_mutex;        // one install at a time: each swaps the same folder
    // A job's thread and whether it has finished; finished ones are joined when the next job starts, so
    // checks made at every page load do not pile up threads (and their stacks) until exit.
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Job> m_jobs;
    std::atomic<bool> m_stopping{false};
};

// The release manifest's entry for `target`, when it offers a version newer than `current`; nothing when
// it does not, an error text when the manifest is malformed.
struct ManifestOffer {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    std::string url;
    std::string signature; // base64 of the .minisig text
};
Result<std::optional<ManifestOffer>> read_release_manifest(std::string_view text, const std::string& target,
                                                           const SemVer& current);

// The trusted comment a release package of `version` for `target` is signed with, as make-dist writes it.
std::string release_comment(const std::string& version, const std::string& target);

} // namespace shell::plugins
