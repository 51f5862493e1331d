#include "host/host_env.h"

#include "platform/file_watch.h"
#include "platform/folders.h"
#include "platform/os_error.h"
#include "platform/regular_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace host {
namespace {

constexpr std::string_view kFileName = "host-env.json";
constexpr std::string_view kDebugJudgmentKey = "debugJudgment";
constexpr std::string_view kInsecurePaperAutounlockKey = "insecurePaperAutounlock";
// The file as written is under 80 bytes; anything far larger is not ours and reads as the defaults.
constexpr std::uint64_t kMaxFileBytes = 16 * 1024;

// Strict SAX reading of the file's text: only the two switches are looked at, each must be a boolean and
// may occur once; every other key is skipped with its value, whatever its shape.
class StrictReader final : public nlohmann::json_sax<shell::Json> {
public:
    HostEnv env;
    bool failed = false;

    bool null() override { return scalar(); }
    bool boolean(bool value) override {
        if (m_depth == 0)
            return fail();
        if (m_depth > 1)
            return true;
        if (m_in_array) {
            if (m_array_index >= 2)
                return fail();
            (m_array_index++ == 0 ? env.debug_judgment : env.insecure_paper_autounlock) = value;
        } else if (m_pending) {
            *m_pending = value;
            m_pending = nullptr;
        }
        return true;
    }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool string(string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool key(string_t& key) override {
        if (m_depth != 1)
            return true;
        bool* target = nullptr;
        bool* seen = nullptr;
        if (key == kDebugJudgmentKey) {
            target = &env.debug_judgment;
            seen = &m_seen_debug;
        } else if (key == kInsecurePaperAutounlockKey) {
            target = &env.insecure_paper_autounlock;
            seen = &m_seen_insecure;
        }
        if (target) {
            if (*seen)
                return fail();
            *seen = true;
        }
        m_pending = target;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return fail();
    }

private:
    bool fail() {
        failed = true;
        return false;
    }
    // A value other than a boolean: refused where a switch is expected, skipped elsewhere.
    bool scalar() {
        if (m_depth == 0 || (m_depth == 1 && (m_in_array || m_pending)))
            return fail();
        return true;
    }
    bool open(bool array) {
        if (m_depth == 0) {
            m_in_array = array;
        } else if (m_depth == 1 && (m_in_array || m_pending)) {
            return fail();
        }
        ++m_depth;
        return true;
    }
    bool close() {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    bool m_in_array = false;
    std::size_t m_array_index = 0;
    bool* m_pending = nullptr;
    bool m_seen_debug = false;
    bool m_seen_insecure = false;
};

// The last file read by host_env_get and what it held. The file is read again only when the watch says
// it may have changed, so an answer costs no system call.
struct ReadCache {
    std::mutex mutex;
    platform::FileWatch watch; // under `mutex`
    std::optional<HostEnv> env; // under `mutex`
};

// Kept for the life of the process: its watch's thread must not end while another thread still asks.
ReadCache& read_cache() {
    static ReadCache* cache = new ReadCache;
    return *cache;
}

HostEnv load_host_env_file_if_changed(const std::filesystem::path& path) {
    ReadCache& cache = read_cache();
    std::lock_guard lock(cache.mutex);
    if (cache.watch.path() != path) {
        cache.watch.watch(path);
        cache.env.reset();
    }
    // The watch is asked before the read: a change during the read makes the next answer read again.
    if (cache.watch.may_have_changed() || !cache.env)
        cache.env = load_host_env_file(path);
    return *cache.env;
}

void set_or_remove(std::map<std::string, std::string>& env, std::string_view name, bool on) {
    if (on)
        env[std::string(name)] = "1";
    else
        env.erase(std::string(name));
}

} // namespace

shell::Result<std::filesystem::path> host_env_path(const shell::App& app) {
    auto dir = app.app_data_dir();
    if (!dir)
        return std::move(dir).take_error();
    return *dir / kFileName;
}

shell::Result<HostEnv> host_env_from_text(std::string_view text) {
    // The parser would skip a byte-order mark silently; the file must not have one.
    if (text.starts_with("\xEF\xBB\xBF"))
        return shell::make_error("byte-order mark");
    // The parser takes a NUL byte for the end of its input and would ignore whatever follows; JSON text
    // has no NUL anywhere (not even inside a string), so one is trailing text.
    if (text.find('\0') != std::string_view::npos)
        return shell::make_error("malformed host environment");
    StrictReader reader;
    bool parsed =
        shell::Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true);
    if (!parsed || reader.failed)
        return shell::make_error("malformed host environment");
    return reader.env;
}

shell::Result<HostEnv> host_env_from_json(const shell::Json& value) {
    HostEnv env;
    auto read_switch = [](const shell::Json& v, bool& out) {
        if (!v.is_boolean())
            return false;
        out = v.get<bool>();
        return true;
    };
    if (value.is_object()) {
        if (auto it = value.find(kDebugJudgmentKey);
            it != value.end() && !read_switch(*it, env.debug_judgment))
            return shell::make_error("invalid type: expected a boolean for `debugJudgment`");
        if (auto it = value.find(kInsecurePaperAutounlockKey);
            it != value.end() && !read_switch(*it, env.insecure_paper_autounlock))
            return shell::make_error("invalid type: expected a boolean for `insecurePaperAutounlock`");
        return env;
    }
    if (value.is_array()) {
        if (value.size() > 2)
            return shell::make_error("invalid length " + std::to_string(value.size()) +
                                     ", expected struct HostEnv with 2 elements");
        if (value.size() > 0 && !read_switch(value[0], env.debug_judgment))
            return shell::make_error("invalid type: expected a boolean for `debugJudgment`");
        if (value.size() > 1 && !read_switch(value[1], env.insecure_paper_autounlock))
            return shell::make_error("invalid type: expected a boolean for `insecurePaperAutounlock`");
        return env;
    }
    return shell::make_error("invalid type: expected struct HostEnv");
}

shell::Json host_env_to_json(const HostEnv& env) {
    // Json keeps its keys sorted, which is the record's own order for these two.
    return shell::Json{{std::string(kDebugJudgmentKey), env.debug_judgment},
                       {std::string(kInsecurePaperAutounlockKey), env.insecure_paper_autounlock}};
}

namespace {

const char* literal(bool value) {
    return value ? "true" : "false";
}

} // namespace

shell::JsonValue host_env_to_text(const HostEnv& env) {
    return shell::JsonValue::from_checked_text(
        std::string("{\"debugJudgment\":") + literal(env.debug_judgment) +
        ",\"insecurePaperAutounlock\":" + literal(env.insecure_paper_autounlock) + "}");
}

std::string host_env_file_text(const HostEnv& env) {
    return std::string("{\n  \"debugJudgment\": ") + literal(env.debug_judgment) +
           ",\n  \"insecurePaperAutounlock\": " + literal(env.insecure_paper_autounlock) + "\n}";
}

HostEnv load_host_env_file(const std::filesystem::path& path) {
    auto text = platform::read_small_file(path, kMaxFileBytes);
    if (!text)
        return {};
    // The strict parser refuses text that is not UTF-8, so nothing more is checked here.
    auto env = host_env_from_text(*text);
    return env ? *env : HostEnv{};
}

HostEnv load_host_env(const shell::App& app) {
    auto path = host_env_path(app);
    return path ? load_host_env_file(*path) : HostEnv{};
}

void apply_host_env(const HostEnv& env, std::map<std::string, std::string>& child_env) {
    set_or_remove(child_env, kDebugJudgmentVar, env.debug_judgment);
    set_or_remove(child_env, kInsecurePaperAutounlockVar, env.insecure_paper_autounlock);
}

// The file's path, worked out once per app: the data folder does not move while the app runs.
struct HostEnvPath {
    std::filesystem::path path;
};

shell::JsonValue host_env_get(shell::App& app) {
    auto known = app.try_state<HostEnvPath>();
    if (!known) {
        auto path = host_env_path(app);
        if (!path)
            return host_env_to_text(HostEnv{});
        known = std::make_shared<HostEnvPath>(HostEnvPath{std::move(*path)});
        // Another thread may have been first; either record names the same file.
        app.manage(known);
    }
    return host_env_to_text(load_host_env_file_if_changed(known->path));
}

shell::Result<void> write_host_env_file(const std::filesystem::path& path, const HostEnv& env) {
    std::filesystem::path folder = path.parent_path();
    if (!folder.empty())
        if (auto made = platform::create_private_folders(folder); !made)
            return std::move(made).take_error();
    // A temporary file beside the target, renamed over it: an interrupted write never leaves the file
    // truncated or empty.
    auto file_error = [&](int code) {
        return shell::make_error(path.string() + ": " + platform::os_error_text(code));
    };
    std::filesystem::path temp = path;
    static std::atomic<unsigned> counter{0};
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return file_error(errno);
    std::string text = host_env_file_text(env);
    std::size_t written = 0;
    int failure = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            failure = errno;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        return file_error(failure);
    }
    {
        // Our own write is seen by the very next answer, before the watch's report of it arrives.
        ReadCache& cache = read_cache();
        std::lock_guard lock(cache.mutex);
        if (cache.watch.path() == path)
            cache.env.reset();
    }
    return shell::ok();
}

shell::Result<void> host_env_set(const shell::App& app, const HostEnv& env) {
    auto path = host_env_path(app);
    if (!path)
        return std::move(path).take_error();
    return write_host_env_file(*path, env);
}

} // namespace host
