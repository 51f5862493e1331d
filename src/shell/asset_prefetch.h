#pragma once

// The first page's files, decompressed on a worker thread while the web view's processes start, so that
// the page's first requests are answered without decompressing on the UI thread. Each file is handed out
// once; a later request (a reload) reads the provider again.

#include "shell/assets.h"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class AssetPrefetch {
public:
    using Body = std::optional<std::vector<std::uint8_t>>;

    // Starts reading `page_key` and the files it links from `provider` on a thread of its own.
    AssetPrefetch(std::shared_ptr<const AssetProvider> provider, std::string page_key);
    // Waits for the thread.
    ~AssetPrefetch();
    AssetPrefetch(const AssetPrefetch&) = delete;
    AssetPrefetch& operator=(const AssetPrefetch&) = delete;

    // What the provider's `get` gave for `key`, waiting for it if it is still being read; nothing when the
    // key was not prefetched or was handed out already.
    std::optional<Body> take(std::string_view key);

private:
    void run(std::string page_key);
    void read_all(const std::string& page_key);

    std::shared_ptr<const AssetProvider> m_provider;
    std::mutex m_mutex;
    std::map<std::string, std::future<Body>, std::less<>> m_files;
    std::map<std::string, std::promise<Body>, std::less<>> m_pending;
    std::future<void> m_worker;
};

// The same-origin files a page links (`src` and `href` values that are paths, not addresses), as asset
// keys resolved against the page's own key.
std::vector<std::string> linked_asset_keys(std::string_view page_key, std::string_view html);

} // namespace shell
