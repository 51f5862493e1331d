#include "host/external_links.h"

namespace host {

shell::Result<void> open_external_url(const std::string& url, const UrlOpener& opener) {
    return opener(url);
}
shell::Result<void> open_external_url(const std::string&) {
    return shell::make_error("could not open the browser: not implemented yet");
}

} // namespace host
