#include "platform/http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <memory>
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
};

constexpr const char* kCurlLibrary = "libcurl.so.4";

// The loaded library, or why it could not be loaded; loaded once, never unloaded.
const shell::Result<CurlApi>& curl_api() {
    static const shell::Result<CurlApi> api = []() -> shell::Result<CurlApi> {
        void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return shell::make_error(std::string("could not load ") + kCurlLibrary + ": " + ::dlerror());
        CurlApi loaded{};
        const char* missing = nullptr;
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
        if (missing)
            return shell::make_error(std::string("could not load ") + kCurlLibrary + ": " + missing +
                                     " is missing");
        loaded.global_init(CURL_GLOBAL_DEFAULT);
        return loaded;
    }();
    return api;
}

struct Transfer {
    const CurlApi* api;
    const HttpGetOptions* options;
    std::string body;
    bool started = false;
    bool too_large = false;
    bool aborted = false;
    CURL* curl = nullptr;
};

void announce_start(Transfer& t) {
    if (t.started)
        return;
    t.started = true;
    if (!t.options->on_start)
        return;
    curl_off_t length = -1;
    long status = 0;
    t.api->easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    t.api->easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    t.options->on_start(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length))
                                    : std::nullopt);
}

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    std::size_t n = size * count;
    announce_start(t);
    if (t.body.size() + n > t.options->max_bytes) {
        t.too_large = true;
        return 0;
    }
    t.body.append(data, n);
    if (t.options->on_chunk && !t.options->on_chunk(data, n)) {
        t.aborted = true;
        return 0;
    }
    return n;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    if (t.options->keep_going && !t.options->keep_going()) {
        t.aborted = true;
        return 1;
    }
    return 0;
}

} // namespace

shell::Result<std::string> http_get(const std::string& url, const HttpGetOptions& options) {
    const auto& loaded = curl_api();
    if (!loaded)
        return shell::make_error("could not start an HTTP transfer: " + loaded.error());
    const CurlApi& api = *loaded;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(api.easy_init(), api.easy_cleanup);
    if (!curl)
        return shell::make_error("could not start an HTTP transfer");
    Transfer transfer{&api, &options, {}, false, false, false, curl.get()};
    const char* protocols = options.allow_plain_http ? "http,https" : "https";
    char error[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& h : options.headers)
        headers = api.slist_append(headers, h.c_str());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> header_list(headers, api.slist_free_all);

    api.easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    api.easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, protocols);
    api.easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    api.easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    api.easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    api.easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    api.easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    api.easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
    api.easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    api.easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, options.stall_timeout_seconds);
    api.easy_setopt(curl.get(), CURLOPT_USERAGENT, "tavrelin-updater");
    api.easy_setopt(curl.get(), CURLOPT_HTTPHEADER, header_list.get());
    api.easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    api.easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &on_write);
    api.easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    api.easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    api.easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &on_progress);
    api.easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);

    CURLcode code = api.easy_perform(curl.get());
    if (transfer.too_large)
        return shell::make_error("the download from " + url + " is larger than " +
                                 std::to_string(options.max_bytes) + " bytes");
    if (transfer.aborted)
        return shell::make_error("the download from " + url + " was cancelled");
    if (code != CURLE_OK)
        return shell::make_error("the download from " + url + " failed: " +
                                 (error[0] ? std::string(error) : std::string(api.easy_strerror(code))));
    announce_start(transfer);
    return std::move(transfer.body);
}

} // namespace platform
