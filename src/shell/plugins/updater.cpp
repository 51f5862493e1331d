/*
 * Finds, fetches and installs signed releases in three steps that the page drives. `check` reads a
 * manifest and files the offer in `m_updates` under a numeric id; `download` stores a verified
 * package in that entry; `install` unpacks it over the program's folder and removes the entry.
 * `handle` validates the call and leaves the work to a thread from `start_job`, so `m_mutex`
 * guards the offers, the installed version and the job list, while `m_install_mutex` lets one
 * install run at a time. Setting `m_stopping` tells running transfers to give up, so the threads
 * can be joined at exit.
 */
#include "shell/plugins/updater.h"

#include "platform/folders.h"
#include "platform/http_client.h"
#include "platform/minisign.h"
#include "platform/tree_swap.h"
#include "shell/app.h"
#include "base/json_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace shell::plugins {
namespace {

// Size limits given to the HTTP client: 1 MiB for a manifest and 1 GiB for a package.
constexpr std::size_t kMaxManifestBytes = 1u << 20;
constexpr std::size_t kMaxPackageBytes = std::size_t(1) << 30;
// A tree the system's package manager installed carries this file (the .deb adds it): replacing that tree
// would leave the package database describing files that are gone, so it is the package manager's to
// update.
constexpr const char* kSystemPackageMark = "installed-by-package-manager";
// What the user reads when no release manifest could be fetched; the transfer's own error (a host name,
// a curl code) is for the log.
constexpr const char* kServerUnreachable =
    "could not check for updates: the update server could not be reached; try again later";

// A field of the wrong type counts as absent. A numeric `notes` is therefore dropped silently,
// while a numeric `version` fails as a missing one.
std::optional<std::string> text_field(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// On Linux this link names the running executable, but gains a " (deleted)" suffix once that file
// is removed. The name must therefore be read in `initialize`, before an install replaces the
// tree.
std::string program_name() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tavrelin") : exe.filename().string();
}

} // namespace

// Has three outcomes: an error for an unusable manifest, an empty optional when there is nothing
// newer, and otherwise the offer.
Result<std::optional<ManifestOffer>> read_release_manifest(std::string_view text, const std::string& target,
                                                           const SemVer& current) {
    Json manifest = parse_json(text);
    if (manifest.is_discarded() || !manifest.is_object())
        return make_error("the release manifest is not valid JSON");
    auto version_text = text_field(manifest, "version");
    if (!version_text)
        return make_error("the release manifest has no version");
    // "v1.4.0" and "1.4.0" are both accepted. The offer later carries the parsed version's own
    // text, without the prefix, and the signature's comment is compared with that form.
    std::string_view bare = *version_text;
    if (!bare.empty() && bare.front() == 'v')
        bare.remove_prefix(1);
    auto version = SemVer::parse(bare);
    if (!version)
        return make_error("the release manifest's version is not a semantic version: " + *version_text);
    // Equal versions are no offer either: 1.4.0 against 1.4.0 gives the empty optional. This
    // precedes the platform lookup, so a manifest that is not newer is no error even when it lacks
    // a package for this target.
    if (compare(*version, current) <= 0)
        return std::optional<ManifestOffer>{};
    auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object())
        return make_error("the release manifest has no platforms");
    auto entry = platforms->find(target);
    if (entry == platforms->end() || !entry->is_object())
        return make_error("the release manifest has no package for " + target);
    auto url = text_field(*entry, "url");
    auto signature = text_field(*entry, "signature");
    if (!url || url->empty() || !signature || signature->empty())
        return make_error("the release manifest's package for " + target + " needs a url and a signature");
    ManifestOffer offer;
    offer.version = version->to_string();
    offer.notes = text_field(manifest, "notes");
    offer.pub_date = text_field(manifest, "pub_date");
    offer.url = *url;
    offer.signature = *signature;
    return std::optional<ManifestOffer>(std::move(offer));
}

// `check` compares this text exactly with the signature's comment, so the signing side must write
// the same form: the fixed prefix, the version without "v" and the target, separated by single
// spaces. Changing it makes packages signed with the former text refused.
std::string release_comment(const std::string& version, const std::string& target) {
    return "tavrelin " + version + " " + target;
}

UpdaterPlugin::~UpdaterPlugin() {
    // Set before the joins so that a running transfer can stop early. The jobs use this object's
    // members, so none may outlive it, and destroying a thread that is still joinable would
    // terminate the process.
    m_stopping = true;
    for (auto& job : m_jobs)
        if (job.thread.joinable())
            job.thread.join();
}

Result<void> UpdaterPlugin::initialize(App& app, const Json& settings) {
    m_settings = settings;
    m_running = app.package_info().version;
    m_program_file = m_options.program_file.value_or(program_name());
    // Pinned now, while the running program's own folder is still the install folder.
    (void)platform::executable_dir();
    // A missing or malformed configuration leaves the app running; every updater command reports it.
    auto fail = [&](std::string text) {
        m_settings_error = std::move(text);
        return ok();
    };
    if (!settings.is_object())
        return fail("the updater is not configured");
    auto endpoints = settings.find("endpoints");
    if (endpoints == settings.end() || !endpoints->is_array() || endpoints->empty())
        return fail("the updater has no release endpoint");
    for (const auto& e : *endpoints) {
        if (!e.is_string())
            return fail("the updater's release endpoints must be URLs");
        m_endpoints.push_back(e.get<std::string>());
    }
    auto pubkey = text_field(settings, "pubkey");
    // The "absent" error only leads a missing key into the same branch as an undecodable one; its
    // text is never shown.
    auto key_file = pubkey ? platform::base64_decode(*pubkey) : make_error("absent");
    if (!key_file)
        return fail("the updater's public key is not base64");
    m_public_key_file = *key_file;
    return ok();
}

// Runs a job on its own thread and, on the way, clears out those that have finished, so the list
// does not grow with each command.
void UpdaterPlugin::start_job(std::function<void()> job) {
    std::vector<Job> finished;
    {
        std::lock_guard lock(m_mutex);
        // Running jobs move to the front and the iterator marks the first finished one. With
        // running, done, running, the two running jobs stay in `m_jobs` and the done one moves to
        // `finished`, to be joined after the lock is released.
        auto still_running =
            std::partition(m_jobs.begin(), m_jobs.end(), [](const Job& j) { return !*j.done; });
        std::move(still_running, m_jobs.end(), std::back_inserter(finished));
        m_jobs.erase(still_running, m_jobs.end());
        // The flag lives on the heap, shared by thread and entry, because `Job` objects move
        // within the vector while the thread still has to set it.
        auto done = std::make_shared<std::atomic<bool>>(false);
        m_jobs.push_back(Job{std::thread([job = std::move(job), done] {
                                 job();
                                 *done = true;
                             }),
                             done});
    }
    // Each has returned from its work already, so these joins do not wait.
    for (auto& j : finished)
        j.thread.join();
}

// An installed update takes effect only at the next start, so the running version alone is too low
// a bound. Running 1.0.0 with 1.1.0 already installed gives 1.1.0.
SemVer UpdaterPlugin::version_floor(const SemVer& current) {
    std::lock_guard lock(m_mutex);
    return m_installed && compare(*m_installed, current) > 0 ? *m_installed : current;
}

// An offer can go stale while it waits. If ids for 1.1.0 and 1.2.0 are both held and 1.2.0 is
// installed, the id for 1.1.0 is refused here instead of taking the tree back. The lock is taken
// inside `version_floor`, so callers do not hold `m_mutex`.
Result<void> UpdaterPlugin::still_newer(const Update& update) {
    SemVer floor = version_floor(m_running);
    if (compare(update.version, floor) > 0)
        return ok();
    return make_error("the update " + update.version.to_string() + " is not newer than " + floor.to_string() +
                      ", the version " + (compare(floor, m_running) == 0 ? "running" : "installed already") +
                      "; it is not installed");
}

Result<Json> UpdaterPlugin::check(const SemVer& current) {
    if (m_endpoints.empty())
        return make_error("the updater has no release endpoint");
    // Endpoints are tried in order, and only a failed fetch moves on to the next. The first
    // manifest that arrives settles the check, even when it is malformed, offers nothing or is
    // refused.
    for (const auto& endpoint : m_endpoints) {
        platform::HttpGetOptions options;
        options.allow_plain_http = m_options.allow_plain_http;
        options.max_bytes = kMaxManifestBytes;
        options.headers = {"Accept: application/json"};
        // Both callbacks answer false once the app is stopping, so that the transfer does not hold
        // up the join at exit.
        options.on_chunk = [this](const char*, std::size_t) { return !m_stopping.load(); };
        options.keep_going = [this] { return !m_stopping.load(); };
        auto body = platform::http_get(endpoint, options);
        if (!body) {
            std::fprintf(stderr, "tavrelin: the update check could not read the release manifest: %s\n",
                         body.error().c_str());
            continue;
        }
        // The floor and not `current` is the bound, so a release already installed but not yet
        // running is not offered again.
        auto offer = read_release_manifest(*body, m_options.target, version_floor(current));
        if (!offer)
            return std::move(offer).take_error();
        if (!*offer)
            return Json(nullptr);
        const ManifestOffer& o = **offer;
        auto signature_file = platform::base64_decode(o.signature);
        if (!signature_file)
            return make_error("the release manifest's signature is not base64");
        // Whoever controls the manifest but not the key could offer any version with any older package
        // that the key signed: the signature's own comment says which release it is, so it must be this
        // offer's. Checked here, before anything is downloaded.
        auto signed_as = platform::minisign_trusted_comment(m_public_key_file, *signature_file);
        if (!signed_as)
            return make_error("the update " + o.version + " is refused: " + signed_as.error());
        if (std::string wanted = release_comment(o.version, m_options.target); *signed_as != wanted)
            return make_error("the update " + o.version + " is refused: its package was signed as \"" +
                              *signed_as + "\", not as \"" + wanted + "\"");
        std::uint64_t rid;
        {
            std::lock_guard lock(m_mutex);
            rid = m_next_rid++;
            // The package pointer stays null until `download` fills it, which is how `install`
            // recognises an update that was not fetched. The unchecked dereference relies on
            // `o.version` being the text of a version that `read_release_manifest` has already
            // parsed.
            m_updates[rid] = Update{*SemVer::parse(o.version), o.url, *signature_file, nullptr};
        }
        // `currentVersion` is the running version, even when a later one is installed and served
        // as the bound.
        return Json{{"rid", rid},
                    {"currentVersion", current.to_string()},
                    {"version", o.version},
                    {"date", o.pub_date ? Json(*o.pub_date) : Json(nullptr)},
                    {"body", o.notes ? Json(*o.notes) : Json(nullptr)},
                    {"rawJson", parse_json(*body)}};
    }
    return make_error(kServerUnreachable);
}

// Returns a copy, so that callers can work for minutes without the lock. The copy shares the
// package file, which therefore survives the removal of its entry by another job.
Result<UpdaterPlugin::Update> UpdaterPlugin::update_for(std::uint64_t rid) {
    std::lock_guard lock(m_mutex);
    auto it = m_updates.find(rid);
    if (it == m_updates.end())
        return make_error("there is no update with id " + std::to_string(rid) + "; check for updates again");
    return it->second;
}

// Stores a package only after the whole transfer and the signature check have succeeded; on an
// earlier return the entry stays as it was and the id can be tried again.
Result<void> UpdaterPlugin::download(App& app, std::uint64_t rid, const std::string& progress_event) {
    auto update = update_for(rid);
    if (!update)
        return std::move(update).take_error();
    if (auto newer = still_newer(*update); !newer)
        return newer;
    // Beside the install folder, on the disk the package unpacks to, else in the temporary folder; never
    // in memory.
    std::vector<std::filesystem::path> folders;
    // A failure here is not reported: it only leaves the temporary folder as the sole candidate.
    // For an install in /opt/app the first candidate is /opt.
    if (auto dir = replaceable_install_dir())
        folders.push_back(dir->parent_path());
    std::error_code ec;
    if (auto temp = std::filesystem::temp_directory_path(ec); !ec)
        folders.push_back(temp);
    auto file = platform::PrivateTempFile::create(folders);
    if (!file)
        return make_error("the update could not be downloaded: " + file.error());
    auto package = std::make_shared<platform::PrivateTempFile>(std::move(*file));
    // An empty event name means that the page asked for no progress, and the transfer runs without
    // reports.
    auto report = [&](Json event) {
        if (!progress_event.empty())
            app.emit(progress_event, std::move(event));
    };
    platform::HttpGetOptions options;
    options.allow_plain_http = m_options.allow_plain_http;
    options.max_bytes = kMaxPackageBytes;
    // `contentLength` is null when the length is not known, so a page cannot count on showing a
    // percentage.
    options.on_start = [&](std::optional<std::uint64_t> length) {
        report(Json{{"event", "Started"},
                    {"data", {{"contentLength", length ? Json(*length) : Json(nullptr)}}}});
    };
    // `chunkLength` is the size of this piece and not a running total; the page has to add the
    // pieces up.
    options.on_chunk = [&](const char*, std::size_t size) {
        report(Json{{"event", "Progress"}, {"data", {{"chunkLength", size}}}});
        return !m_stopping.load();
    };
    options.keep_going = [this] { return !m_stopping.load(); };
    auto fetched = platform::http_get_to(update->url, options, [&](const char* data, std::size_t size) {
        return package->append(data, size);
    });
    if (!fetched)
        return fetched;
    // Marks the end of the transfer, not of the command: verification follows, so a page can
    // receive "Finished" and then a rejection.
    report(Json{{"event", "Finished"}});
    // Nothing is kept, let alone unpacked, unless the signature holds.
    if (auto verified =
            platform::minisign_verify_file(package->fd(), m_public_key_file, update->signature_file);
        !verified)
        return make_error("the update package failed verification: " + verified.error());
    std::lock_guard lock(m_mutex);
    // The entry is looked up again because the lock was not held during the transfer and an
    // install may have erased it. In that case the package is dropped and the download still
    // counts as done.
    if (auto it = m_updates.find(rid); it != m_updates.end())
        it->second.package = std::move(package);
    return ok();
}

// Gives the folder an install would replace, or the reason why it must not be replaced. `handle`
// asks before any network work, and `install` asks again just before the swap.
Result<std::filesystem::path> UpdaterPlugin::replaceable_install_dir() const {
    std::filesystem::path dir;
    if (m_options.install_dir) {
        dir = *m_options.install_dir;
    } else {
        auto exe_dir = platform::executable_dir();
        if (!exe_dir)
            return std::move(exe_dir).take_error();
        dir = *exe_dir;
    }
    std::error_code ec;
    if (std::filesystem::exists(dir / kSystemPackageMark, ec))
        return make_error("Tavrelin was installed by the system's package manager: update it there");
    return dir;
}

Result<void> UpdaterPlugin::install(std::uint64_t rid) {
    auto update = update_for(rid);
    if (!update)
        return std::move(update).take_error();
    if (!update->package)
        return make_error("the update " + update->version.to_string() + " has not been downloaded");
    // Held to the end, so two jobs cannot replace the tree at once. The version test must come
    // after it: of two jobs installing the same 1.1.0, the second waits, then finds 1.1.0
    // installed already and is refused.
    std::lock_guard one_at_a_time(m_install_mutex);
    if (auto newer = still_newer(*update); !newer)
        return newer;
    // The package may have lain on disk for a long time since `download` verified it, so the
    // signature is checked again on the same descriptor that is then unpacked.
    if (auto verified =
            platform::minisign_verify_file(update->package->fd(), m_public_key_file, update->signature_file);
        !verified)
        return make_error("the update package failed verification: " + verified.error());
    auto dir = replaceable_install_dir();
    if (!dir)
        return std::move(dir).take_error();
    // resources/node is made at install time, for the machine's Node.js; the package carries none.
    auto installed =
        platform::replace_tree_from_tar_gz(update->package->fd(), *dir, m_program_file, {"resources/node"});
    if (!installed)
        return make_error("the update could not be installed: " + installed.error());
    std::lock_guard lock(m_mutex);
    // Raises the result of `version_floor` for later checks, downloads and installs. Erasing the
    // entry retires the id, so using it again asks for a new check.
    m_installed = update->version;
    m_updates.erase(rid);
    return ok();
}

bool UpdaterPlugin::handle(App& app, const std::string& command, PageCall& call) {
    if (command != "check" && command != "download" && command != "install" &&
        command != "download_and_install")
        return false;
    // Tested after the command name, so commands of other plugins still pass through when the
    // updater is not configured.
    if (m_settings_error) {
        call.responder.reject(*m_settings_error);
        return true;
    }
    if (command == "check") {
        // The package manager's copy is updated there: say so rather than ask a release host about it.
        if (auto dir = replaceable_install_dir(); !dir) {
            call.responder.reject(dir.error());
            return true;
        }
        SemVer current = app.package_info().version;
        start_job([this, current, responder = call.responder] {
            auto result = check(current);
            if (result)
                responder.resolve(std::move(*result));
            else
                responder.reject(result.error());
        });
        return true;
    }
    auto rid = call.args.find("rid");
    // Only a non-negative integer passes; a negative number, a fraction or a number written as
    // text is rejected before a thread is started.
    if (rid == call.args.end() || !rid->is_number_unsigned()) {
        call.responder.reject("invalid args `rid` for command `" + command + "`: an update id is required");
        return true;
    }
    std::string progress_event;
    if (auto event = call.args.find("progressEvent"); event != call.args.end() && event->is_string())
        progress_event = event->get<std::string>();
    // `download` fetches only, `install` applies only, and `download_and_install` does both.
    bool fetch = command != "install";
    bool apply = command != "download";
    // Each failure answers the page and returns, so the responder is used exactly once. `app` is
    // captured by reference, which relies on the join in `on_exit` while the app still exists.
    start_job([this, &app, fetch, apply, id = rid->get<std::uint64_t>(), progress_event,
               responder = call.responder] {
        // Nothing is downloaded for an install that cannot happen.
        if (apply) {
            if (auto dir = replaceable_install_dir(); !dir) {
                responder.reject(dir.error());
                return;
            }
        }
        if (fetch) {
            if (auto done = download(app, id, progress_event); !done) {
                responder.reject(done.error());
                return;
            }
        }
        if (apply) {
            if (auto done = install(id); !done) {
                responder.reject(done.error());
                return;
            }
        }
        responder.resolve(nullptr);
    });
    return true;
}

void UpdaterPlugin::on_exit(App&) {
    m_stopping = true;
    std::vector<Job> jobs;
    {
        // The list is taken out under the lock but joined without it: a job needs `m_mutex` to
        // finish its work, so joining while holding it would deadlock. The destructor then finds
        // nothing left from these jobs.
        std::lock_guard lock(m_mutex);
        jobs.swap(m_jobs);
    }
    for (auto& job : jobs)
        if (job.thread.joinable())
            job.thread.join();
}

} // namespace shell::plugins
