#include "platform/http_client.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct Transfer {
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
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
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
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        return shell::make_error("could not start an HTTP transfer");
    Transfer transfer{&options, {}, false, false, false, curl.get()};
    const char* protocols = options.allow_plain_http ? "http,https" : "https";
    char error[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& h : options.headers)
        headers = curl_slist_append(headers, h.c_str());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> header_list(headers, &curl_slist_free_all);

    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, options.connect_timeout_seconds);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, options.stall_timeout_seconds);
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, "tavrelin-updater");
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, header_list.get());
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &on_write);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &on_progress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);

    CURLcode code = curl_easy_perform(curl.get());
    if (transfer.too_large)
        return shell::make_error("the download from " + url + " is larger than " +
                                 std::to_string(options.max_bytes) + " bytes");
    if (transfer.aborted)
        return shell::make_error("the download from " + url + " was cancelled");
    if (code != CURLE_OK)
        return shell::make_error("the download from " + url + " failed: " +
                                 (error[0] ? std::string(error) : std::string(curl_easy_strerror(code))));
    announce_start(transfer);
    return std::move(transfer.body);
}

} // namespace platform
