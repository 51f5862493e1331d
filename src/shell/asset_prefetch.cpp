/*
 * Finds the files an HTML page links, reads the page and then those files on a worker thread, and
 * hands each result over once through a future. A key has two halves: its future waits in m_files
 * for take, its promise in m_pending for the worker, and m_mutex guards both maps. When reading
 * throws, the promises still pending receive the exception, which take turns into nullopt so that
 * the caller reads the file itself.
 */
#include "shell/asset_prefetch.h"

#include "shell/asset_server.h"

#include <algorithm>
#include <exception>

namespace shell {
namespace {

// A value that names a file of our own origin: a path, not an address, a fragment or a data URL.
bool is_own_path(std::string_view value) {
    if (value.empty() || value.starts_with("//") || value.starts_with('#'))
        return false;
    // A colon before the first slash ends a scheme, so "data:x/y" is refused; in "a/b:c" the slash
    // comes first and the value is a path.
    auto colon = value.find(':');
    auto slash = value.find('/');
    return colon == std::string_view::npos || (slash != std::string_view::npos && slash < colon);
}

} // namespace

std::vector<std::string> linked_asset_keys(std::string_view page_key, std::string_view html) {
    // A key without a slash gives npos + 1, which is 0, so the folder is empty; "/docs/a.html"
    // gives "/docs/".
    std::string_view folder = page_key.substr(0, page_key.rfind('/') + 1);
    std::vector<std::string> keys;
    // The leading blank keeps longer attribute names such as data-src from matching.
    for (std::string_view attribute : {" src=\"", " href=\""}) {
        for (auto at = html.find(attribute); at != std::string_view::npos; at = html.find(attribute, at)) {
            at += attribute.size();
            auto end = html.find('"', at);
            if (end == std::string_view::npos)
                break;
            std::string_view value = html.substr(at, end - at);
            value = value.substr(0, value.find_first_of("?#"));
            if (!is_own_path(value))
                continue;
            std::string path =
                value.starts_with('/') ? std::string(value) : std::string(folder) + std::string(value);
            std::string key = asset_key_for_path(path);
            if (key != page_key && std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        }
    }
    return keys;
}

AssetPrefetch::AssetPrefetch(std::shared_ptr<const AssetProvider> provider, std::string page_key)
    : m_provider(std::move(provider)) {
    // The page's future and promise must be in place before the thread starts: a take right after
    // construction then waits for the page instead of missing it, and the worker finds the promise
    // to fulfil.
    std::promise<Body> page;
    m_files.emplace(page_key, page.get_future());
    m_pending.emplace(page_key, std::move(page));
    m_worker = std::async(std::launch::async, [this, page_key = std::move(page_key)] { run(page_key); });
}

AssetPrefetch::~AssetPrefetch() {
    if (m_worker.valid())
        m_worker.wait();
}

void AssetPrefetch::run(std::string page_key) {
    try {
        read_all(page_key);
    } catch (...) {
        // Whatever was not read yet is read by its request instead.
        std::lock_guard lock(m_mutex);
        for (auto& [key, promise] : m_pending)
            promise.set_exception(std::current_exception());
        m_pending.clear();
    }
}

void AssetPrefetch::read_all(const std::string& page_key) {
    auto deliver = [this](const std::string& key, Body body) {
        std::promise<Body> promise;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_pending.find(key);
            if (it == m_pending.end())
                return;
            // Taken out of m_pending first, so that a later failure in run does not set this
            // promise a second time.
            promise = std::move(it->second);
            m_pending.erase(it);
        }
        promise.set_value(std::move(body));
    };
    Body page = m_provider->get(page_key);
    std::vector<std::string> linked;
    if (page)
        linked = linked_asset_keys(
            page_key, std::string_view(reinterpret_cast<const char*>(page->data()), page->size()));
    {
        // Announced before the page is handed over, so that none of its files is read twice.
        std::lock_guard lock(m_mutex);
        for (const auto& key : linked) {
            if (m_files.contains(key))
                continue;
            std::promise<Body> promise;
            m_files.emplace(key, promise.get_future());
            m_pending.emplace(key, std::move(promise));
        }
    }
    deliver(page_key, std::move(page));
    for (const auto& key : linked)
        deliver(key, m_provider->get(key));
}

std::optional<AssetPrefetch::Body> AssetPrefetch::take(std::string_view key) {
    std::future<Body> file;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_files.find(key);
        if (it == m_files.end())
            return std::nullopt;
        // Moved out so that the wait below happens without the lock: deliver needs m_mutex to
        // reach the promise, and holding it while waiting would block both threads for good.
        file = std::move(it->second);
        m_files.erase(it);
    }
    try {
        return file.get();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace shell
