/*
 * Fetches a URL with libcurl, which is opened at run time through a table of function pointers.
 * http_get only collects the body in a string; http_get_to does the transfer, blocking in
 * curl_easy_perform while that calls on_write and on_progress. These callbacks share one Transfer
 * on http_get_to's stack: they stop libcurl through their return value and leave the reason in its
 * fields. http_get_to reads those reasons before libcurl's own code, which could not tell them
 * apart.
 */
#include "platform/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace platform {
namespace {

// libcurl and its TLS, LDAP and SSH libraries are loaded when the first download starts, not with the
// program: only the updater needs them, and loading them at start would delay every window.
struct CurlApi {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL*);
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    CURLcode (*easy_perform)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    curl_version_info_data* (*version_info)(CURLversion);
};

constexpr const char* kCurlLibrary = "libcurl.so.4";
// CURLOPT_PROTOCOLS_STR, which limits a transfer and its redirects to HTTPS, came with 7.85.0; an older
// libcurl would take every other option and download over whatever the server redirects to.
constexpr unsigned kFirstCurlWithProtocolsStr = 0x075500;

// The loaded library, or why it could not be loaded; loaded once, never unloaded.
const shell::Result<CurlApi>& curl_api() {
    // A function-local static is initialised once even when several threads arrive together. A
    // failure is kept as well, so after one failed load each later call returns the same error
    // without trying again.
    static const shell::Result<CurlApi> api = []() -> shell::Result<CurlApi> {
        void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return shell::make_error(std::string("could not load ") + kCurlLibrary + ": " + ::dlerror());
        CurlApi loaded{};
        const char* missing = nullptr;
        // Notes the first missing symbol but carries on, leaving that slot null, so no pointer in
        // the table may be called before the check of missing below.
        auto bind = [&](auto& slot, const char* name) {
            void* symbol = ::dlsym(library, name);
            if (!symbol && !missing)
                missing = name;
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(symbol);
        };
        bind(loaded.global_init, "curl_global_init");
        bind(loaded.easy_init, "curl_easy_init");
        bind(loaded.easy_cleanup, "curl_easy_cleanup");
        bind(loaded.easy_setopt, "curl_easy_setopt");
        bind(loaded.easy_getinfo, "curl_easy_getinfo");
        bind(loaded.easy_perform, "curl_easy_perform");
        bind(loaded.easy_strerror, "curl_easy_strerror");
        bind(loaded.slist_append, "curl_slist_append");
        bind(loaded.slist_free_all, "curl_slist_free_all");
        bind(loaded.version_info, "curl_version_info");
        if (missing)
            return shell::make_error(std::string("could not load ") + kCurlLibrary + ": " + missing +
                                     " is missing");
        // version_num packs one byte per part: 0x075500 is 7, 0x55 = 85, 0, so 7.84.0 (0x075400)
        // is turned away and 8.0.0 (0x080000) passes.
        const curl_version_info_data* version = loaded.version_info(CURLVERSION_NOW);
        if (!version || version->version_num < kFirstCurlWithProtocolsStr)
            return shell::make_error(std::string(kCurlLibrary) + " is version " +
                                     (version && version->version ? version->version : "unknown") +
                                     ", which cannot limit downloads to HTTPS; the updater needs 7.85.0 or "
                                     "later");
        if (CURLcode code = loaded.global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK)
            return shell::make_error(std::string(kCurlLibrary) + " could not start: " +
                                     loaded.easy_strerror(code));
        return loaded;
    }();
    return api;
}

using BodyWriter = std::function<shell::Result<void>(const char*, std::size_t)>;

// The callbacks' shared state for one transfer. Its pointers are borrowed from http_get_to, whose
// locals outlive curl_easy_perform.
struct Transfer {
    const CurlApi* api;
    const HttpGetOptions* options;
    const BodyWriter* write;
    CURL* curl = nullptr;
    std::uint64_t received = 0;
    bool started = false;
    bool too_large = false;
    bool aborted = false;
    std::optional<std::string> write_error;
};

// False when the announced length is already over the limit.
bool announce_start(Transfer& t) {
    if (t.started)
        return !t.too_large;
    t.started = true;
    // Stays negative when no length is announced; on_start then gets nullopt and the limit is left
    // to the count in on_write.
    curl_off_t length = -1;
    t.api->easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length >= 0 && static_cast<std::uint64_t>(length) > t.options->max_bytes) {
        t.too_large = true;
        return false;
    }
    if (t.options->on_start)
        t.options->on_start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                        : std::nullopt);
    return true;
}

// libcurl treats a return value other than the chunk's size as a failed write and ends the
// transfer, so the reason is recorded before each return of 0.
std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    if (!announce_start(t))
        return 0;
    // Needed besides the announced length, which may be absent. With max_bytes 100 and 90
    // received, a chunk of 20 makes 110 and is refused whole; exactly 100 is accepted.
    if (t.received + n > t.options->max_bytes) {
        t.too_large = true;
        return 0;
    }
    t.received += n;
    if (auto written = (*t.write)(data, n); !written) {
        t.write_error = written.error();
        return 0;
    }
    // Runs after the write, so on_chunk sees only bytes that write accepted.
    if (t.options->on_chunk && !t.options->on_chunk(data, n)) {
        t.aborted = true;
        return 0;
    }
    return n;
}

// A non-zero return makes libcurl abort. The byte counts are ignored, as this is only the regular
// chance to ask keep_going.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    if (t.options->keep_going && !t.options->keep_going()) {
        t.aborted = true;
        return 1;
    }
    return 0;
}

} // namespace

shell::Result<void> http_get_to(const std::string& url, const HttpGetOptions& options,
                                const BodyWriter& write) {
    const auto& loaded = curl_api();
    if (!loaded)
        return shell::make_error("could not start an HTTP transfer: " + loaded.error());
    const CurlApi& api = *loaded;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(api.easy_init(), api.easy_cleanup);
    if (!curl)
        return shell::make_error("could not start an HTTP transfer");
    Transfer transfer{&api, &options, &write, curl.get()};
    const char* protocols = options.allow_plain_http ? "http,https" : "https";
    char error[CURL_ERROR_SIZE] = {0};
    // slist_append copies each string, but the handle only borrows the list, so header_list has to
    // live until the transfer is over. With no headers it stays null, which CURLOPT_HTTPHEADER
    // accepts.
    curl_slist* headers = nullptr;
    for (const auto& h : options.headers)
        headers = api.slist_append(headers, h.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> header_list(headers, api.slist_free_all);

    // Every option is required: a transfer set up with one of them missing (the protocol limit above all)
    // is not made.
    std::optional<std::string> refused;
    // After the first refusal the remaining calls do nothing, so the message names the option that
    // failed first.
    auto set = [&](CURLoption option, const char* name, auto value) {
        if (refused)
            return;
        if (CURLcode code = api.easy_setopt(curl.get(), option, value); code != CURLE_OK)
            refused = std::string("could not start an HTTP transfer: ") + kCurlLibrary + " refused " + name +
                      ": " + api.easy_strerror(code);
    };
#define TAVRELIN_SET(option, value) set(option, #option, value)
    TAVRELIN_SET(CURLOPT_URL, url.c_str());
    TAVRELIN_SET(CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects have a protocol list of their own; without this line an HTTPS address could still
    // lead to plain HTTP.
    TAVRELIN_SET(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    TAVRELIN_SET(CURLOPT_FOLLOWLOCATION, 1L);
    TAVRELIN_SET(CURLOPT_MAXREDIRS, 10L);
    TAVRELIN_SET(CURLOPT_SSL_VERIFYPEER, 1L);
    TAVRELIN_SET(CURLOPT_SSL_VERIFYHOST, 2L);
    // Turns a status of 400 or above into an error code, so an error page is not passed to write
    // as if it were the download.
    TAVRELIN_SET(CURLOPT_FAILONERROR, 1L);
    TAVRELIN_SET(CURLOPT_NOSIGNAL, 1L);
    TAVRELIN_SET(CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
    TAVRELIN_SET(CURLOPT_LOW_SPEED_LIMIT, 1L);
    TAVRELIN_SET(CURLOPT_LOW_SPEED_TIME, options.stall_timeout_seconds);
    TAVRELIN_SET(CURLOPT_USERAGENT, "tavrelin-updater");
    TAVRELIN_SET(CURLOPT_HTTPHEADER, header_list.get());
    TAVRELIN_SET(CURLOPT_ERRORBUFFER, error);
    TAVRELIN_SET(CURLOPT_WRITEFUNCTION, &on_write);
    TAVRELIN_SET(CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only when NOPROGRESS is off; without this line
    // keep_going would not be polled.
    TAVRELIN_SET(CURLOPT_NOPROGRESS, 0L);
    TAVRELIN_SET(CURLOPT_XFERINFOFUNCTION, &on_progress);
    TAVRELIN_SET(CURLOPT_XFERINFODATA, &transfer);
#undef TAVRELIN_SET
    if (refused)
        return shell::make_error(*refused);

    CURLcode code = api.easy_perform(curl.get());
    // A stop from a callback also makes code an error, so the recorded reasons come first;
    // otherwise the message would speak of a bare write error or callback abort.
    if (transfer.too_large)
        return shell::make_error("the download from " + url + " is larger than " +
                                 std::to_string(options.max_bytes) + " bytes");
    if (transfer.write_error)
        return shell::make_error("the download from " + url + " could not be stored: " +
                                 *transfer.write_error);
    if (transfer.aborted)
        return shell::make_error("the download from " + url + " was cancelled");
    if (code != CURLE_OK)
        return shell::make_error("the download from " + url + " failed: " +
                                 (error[0] ? std::string(error) : std::string(api.easy_strerror(code))));
    // An answer with an empty body may end without a call of on_write, so on_start gets its call
    // here; after a download with a body this only repeats the earlier verdict.
    if (!announce_start(transfer))
        return shell::make_error("the download from " + url + " is larger than " +
                                 std::to_string(options.max_bytes) + " bytes");
    return shell::ok();
}

shell::Result<std::string> http_get(const std::string& url, const HttpGetOptions& options) {
    std::string body;
    auto done = http_get_to(url, options, [&](const char* data, std::size_t size) -> shell::Result<void> {
        body.append(data, size);
        return shell::ok();
    });
    if (!done)
        return std::move(done).take_error();
    return body;
}

} // namespace platform
